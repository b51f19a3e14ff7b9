# Read by ctest after the saver_tests cases are discovered (tests/saver/CMakeLists.txt): gives
# them the labels that gtest_discover_tests cannot pass as a list.
set_tests_properties(${saver_unit_cases} PROPERTIES LABELS "unit;saver")
set_tests_properties(${saver_x11_cases} PROPERTIES LABELS "x11;saver")
set_tests_properties(${saver_slow_cases} PROPERTIES LABELS "x11;saver;slow")
