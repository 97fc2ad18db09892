# Read by ctest after the test lists of the test programs (CMakeLists.txt adds
# it to the folder's TEST_INCLUDE_FILES): gives the long tests a COST, about
# their seconds under the sanitizers, so that ctest starts them first. A build
# folder whose tests have run keeps their times (Testing/Temporary) and orders
# by those; a fresh one, as in CI, would start the tests in the order they are
# listed, and a step would end on a few long sweeps started last while the
# other cores stand idle.
set(long_tests
  "^Inputs/OutsideCut[.]" 100
  "^Cuts/SortPowerCutSweep[.]" 90
  "^ImageCore[.]TheBlockSampler" 70
  "^Steps/SortRenameFault[.]" 45
  "^Cuts/ImportPowerCut[.]" 35
  "^ImagePacketsInTheProgram[.]" 35
  "^BrainFilesProgram[.]" 30
  "^Words/HostileFields[.]" 25
  "^OneProgram[.]" 20
  "^Cuts/SettingsPowerCut[.]" 20
  "InTheProgram[.]" 15)
foreach(program mindcore_tests platform_qt_tests mindcore_end_to_end_tests)
  foreach(name IN LISTS ${program}_TESTS)
    set(rest ${long_tests})
    while(rest)
      list(POP_FRONT rest pattern cost)
      if(name MATCHES "${pattern}")
        set_tests_properties("${name}" PROPERTIES COST ${cost})
        break()
      endif()
    endwhile()
  endforeach()
endforeach()
