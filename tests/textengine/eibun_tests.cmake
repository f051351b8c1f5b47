v2_test(eibun_tests ${CMAKE_CURRENT_LIST_DIR}/eibun_test.cpp)
target_link_libraries(eibun_tests PRIVATE v2_textengine)
