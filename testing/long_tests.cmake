# The long tests and their cost, about their seconds under the sanitizers:
# "pattern" cost pairs, the first pattern that matches a test's name counts.
# testing/long_tests_first.cmake starts them first; testing/grouped_tests.cmake
# keeps each of them a ctest entry of its own where the short tests run many
# to a process.
set(MINDCORE_LONG_TESTS
  "^DictionaryLearning[.]" 150
  "^WebVisitors[.]" 120
  "^Cells/StartUpOnHostileCells[.]" 100
  "^Inputs/OutsideCut[.]" 60
  "^Cuts/SortPowerCutSweep[.]" 90
  "^ImageCore[.]TheBlockSampler" 70
  "^Steps/SortRenameFault[.]" 45
  "^Cuts/ImportPowerCut[.]" 35
  "^ImagePacketsInTheProgram[.]" 35
  "^BrainFilesProgram[.]" 30
  "^Words/HostileFields[.]" 25
  "^OneProgram[.]" 20
  "^Cuts/SettingsPowerCut[.]" 20
  "^Cuts/LearningPowerCut[.]" 25
  "^Cuts/SettingsSavedPowerCut[.]" 5
  "InTheProgram[.]" 15)
