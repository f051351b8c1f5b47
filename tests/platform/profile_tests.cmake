v2_test(profile_tests ${CMAKE_CURRENT_LIST_DIR}/profile_test.cpp)
target_link_libraries(profile_tests PRIVATE v2_platform)
