# velor_add_test(NAME name SOURCES ... LIBS ... [GUI])
# Builds one GoogleTest executable and registers each of its cases with ctest.
# GUI tests run on the offscreen platform so that CI needs no display.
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
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;VELOR_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;VELOR_TEST_OUT=${CMAKE_BINARY_DIR}/test-out")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()
