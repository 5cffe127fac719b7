# The object files of the product's static libraries that still have a global constructor
# (folder of the library, then the object), each with its reason. A unit leaves this list
# when its constructor goes; the check fails on a listed unit that no longer has one, so
# the list only shrinks.
set(MW_GLOBAL_CONSTRUCTORS
  # A registration still made by a static object (the registry is moving out of the product).
  "report/output/RpxFile.cpp.o"                      # the record-handler registry
  # Globals whose type has a destructor (strings, hooks, owners), read by no other unit's
  # initialiser; the names are the units' own and stay.
  "platform/ui/Forms.cpp.o"                          # the Application object and its hooks
  "planner/ui/Main.cpp.o"                            # the main window's unit state (strings, lists)
  "planner/ui/MainState.cpp.o"                       # the design state shared by the windows
  "planner/ui/Wizard.cpp.o"                          # the wizard's exhibit hooks (WizardExhibits)
  "planner/ui/unit4.cpp.o"                           # page 4's unit state and its print hook
  "planner/exhibits/Exhibits.cpp.o"                  # the exhibits' busy hook (std::function)
  "planner/engine/ProjObj.cpp.o"                     # the owners of the project objects (unique_ptr)
  "planner/engine/ProjLib.cpp.o"                     # the exhibit identifier hook (std::function)
  "planner/engine/PatternPlots.cpp.o"                # the plot message hook (std::function)
  "planner/engine/TitleBlock.cpp.o"                  # the title block's texts
  "report/ui/RpxDialogs.cpp.o"                       # the modal answerer hook (std::function)
  "report/ui/RpxViewer.cpp.o"                        # the modal viewer answerer hook (std::function)
  "report/output/RpxOutput.cpp.o"                    # the print, viewer and measuring hooks
  "report/generate/DaxGenerate.cpp.o"                # the event loop hook (std::function)
  "report/generate/DaxReport.cpp.o"                  # the report windows hook (std::function)
)
