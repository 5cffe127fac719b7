# The object files of the product's static libraries that still have a global constructor
# (folder of the library, then the object), each with its reason. A unit leaves this list
# when its constructor goes; the check fails on a listed unit that no longer has one, so
# the list only shrinks.
set(MW_GLOBAL_CONSTRUCTORS
  # Globals whose type has a destructor, read by no other unit's initialiser; the names are
  # the units' own and stay. A hook stays a std::function where a test hands it a lambda
  # that captures (a hook only ever given plain functions is a constant-initialised pointer).
  "platform/ui/Forms.cpp.o"                          # the Application object (its forms, title, hooks)
  "planner/ui/MainState.cpp.o"                       # the design state shared by the windows (folders, the custom line)
  "planner/ui/Wizard.cpp.o"                          # the wizard's exhibit hooks (WizardExhibits)
  "planner/ui/unit4.cpp.o"                           # page 4's print hook (PrintLineTable)
  "planner/exhibits/Exhibits.cpp.o"                  # the exhibits' busy hook (ExhibitBusyHook)
  "planner/engine/ProjLib.cpp.o"                     # the exhibit identifier hook and the exhibit's texts
  "planner/engine/PatternPlots.cpp.o"                # the plot message hook (PlotMessageHook)
  "planner/engine/TitleBlock.cpp.o"                  # the title block's texts (strings)
  "report/ui/RpxDialogs.cpp.o"                       # the modal answerer hook (RpxModalAnswerer)
  "report/ui/RpxViewer.cpp.o"                        # the modal viewer answerer hook
  "report/output/RpxOutput.cpp.o"                    # the print, viewer and measuring hooks
)
