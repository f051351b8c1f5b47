v2_test(thread_tests ${CMAKE_CURRENT_LIST_DIR}/thread_test.cpp)
target_link_libraries(thread_tests PRIVATE v2_foundation)
