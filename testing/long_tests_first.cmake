# Read by ctest after the test lists of the test programs (CMakeLists.txt adds
# it to the folder's TEST_INCLUDE_FILES): gives the long tests of
# testing/long_tests.cmake a COST, so that ctest starts them first. A build
# folder whose tests have run keeps their times (Testing/Temporary) and orders
# by those; a fresh one, as in CI, would start the tests in the order they are
# listed, and a step would end on a few long sweeps started last while the
# other cores stand idle.
include(${CMAKE_CURRENT_LIST_DIR}/long_tests.cmake)
foreach(program mindcore_tests platform_qt_tests mindcore_end_to_end_tests)
  foreach(name IN LISTS ${program}_TESTS)
    set(rest ${MINDCORE_LONG_TESTS})
    while(rest)
      list(POP_FRONT rest pattern cost)
      if(name MATCHES "${pattern}")
        set_tests_properties("${name}" PROPERTIES COST ${cost})
        break()
      endif()
    endwhile()
  endforeach()
endforeach()
