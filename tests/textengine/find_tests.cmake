v2_test(find_tests ${CMAKE_CURRENT_LIST_DIR}/find_test.cpp)
target_link_libraries(find_tests PRIVATE v2_textengine)
