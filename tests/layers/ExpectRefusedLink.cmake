# cmake -DMW_ROOT=<source tree> -DWORK=<folder> -DGENERATOR=<generator> -P ExpectRefusedLink.cmake
# Configures the link probe (LinkProbe.cmake) three times: with every link going down it must
# configure; with an upward link and with the window toolkit reached through a library it must
# be refused, naming the link.
configure_file(${CMAKE_CURRENT_LIST_DIR}/LinkProbe.cmake ${WORK}/source/CMakeLists.txt COPYONLY)

function(configure probe out result)
  set(dir ${WORK}/${probe})
  file(REMOVE_RECURSE ${dir})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/source -B ${dir} -G ${GENERATOR}
                          -DMW_ROOT=${MW_ROOT} -DPROBE=${probe}
                  RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE text)
  string(REGEX REPLACE "[ \n]+" " " text "${text}")  # the message is wrapped
  set(${out} "${text}" PARENT_SCOPE)
  set(${result} ${code} PARENT_SCOPE)
endfunction()

function(expect_refused probe fault)
  configure(${probe} text code)
  if(code EQUAL 0)
    message(FATAL_ERROR "the link probe '${probe}' configured: the link graph is not enforced")
  endif()
  string(FIND "${text}" "${fault}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the link probe '${probe}' failed, but not with \"${fault}\":\n${text}")
  endif()
  message(STATUS "${probe}: refused, as it must be: ${fault}")
endfunction()

configure(allowed text code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the link probe with every link going down failed:\n${text}")
endif()
expect_refused(upward "probe_picture (gif/picture) links probe_window (platform/ui), a layer it may not include")
expect_refused(through "probe_exhibits (planner/exhibits) reaches Qt6::Widgets, which belongs to platform/ui: probe_exhibits -> probe_pictures -> probe_window -> Qt6::Widgets")
