# The link probe: a project of a few libraries, each given a layer of the real tree with
# mw_layer, linked as PROBE says. ExpectRefusedLink.cmake copies it into a folder of its own as
# that folder's CMakeLists.txt and only configures it (nothing is compiled):
#   allowed   every link goes down: configures
#   upward    the GIF picture library links the window layer: refused
#   through   an engine reaches Qt's widgets through a library whose own extra layers allow
#             them: refused
cmake_minimum_required(VERSION 3.25)
project(mw_link_probe LANGUAGES CXX)
if(NOT MW_ROOT OR NOT PROBE MATCHES "^(allowed|upward|through)$")
  message(FATAL_ERROR "configure with -DMW_ROOT=<source tree> -DPROBE=allowed|upward|through")
endif()
set(MW_LAYER_SOURCE_ROOT ${MW_ROOT})
include(${MW_ROOT}/cmake/MwLayers.cmake)

# Stands in for Qt's widgets (no Qt is looked for).
add_library(Qt6::Widgets INTERFACE IMPORTED)

set(source ${MW_ROOT}/tests/layers/probe_allowed.cpp)
add_library(probe_graphics STATIC ${source})
mw_layer(probe_graphics LAYER platform/graphics)
add_library(probe_window STATIC ${source})
mw_layer(probe_window LAYER platform/ui)
target_link_libraries(probe_window PUBLIC probe_graphics Qt6::Widgets)
add_library(probe_picture STATIC ${source})
mw_layer(probe_picture LAYER gif/picture)
target_link_libraries(probe_picture PUBLIC probe_graphics)
add_library(probe_pictures STATIC ${source})
add_library(probe_exhibits STATIC ${source})
mw_layer(probe_exhibits LAYER planner/exhibits)
if(PROBE STREQUAL "through")
  mw_layer(probe_pictures LAYER planner/resources USES gif/picture platform/ui)
  target_link_libraries(probe_pictures PUBLIC probe_picture probe_window)
else()
  mw_layer(probe_pictures LAYER planner/resources USES gif/picture)
  target_link_libraries(probe_pictures PUBLIC probe_picture)
endif()
target_link_libraries(probe_exhibits PUBLIC probe_pictures)
if(PROBE STREQUAL "upward")
  target_link_libraries(probe_picture PRIVATE probe_window)
endif()

mw_layer_check_links()
