# velor_add_test(NAME name SOURCES ... LIBS ... [GUI])
# Builds one GoogleTest executable and registers each of its cases with ctest.
# The test mains set up the environment (offscreen platform, output and data
# folders), so the cases run the same from ctest and by hand.
function(velor_add_test)
  if(NOT VELOR_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest)
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE velor_testmain_gui Qt6::Test)
  else()
    target_link_libraries(${T_NAME} PRIVATE velor_testmain)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 600)
endfunction()
