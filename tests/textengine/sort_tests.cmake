v2_test(sort_tests
    ${CMAKE_CURRENT_LIST_DIR}/sort_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/path4sort_test.cpp
)
target_link_libraries(sort_tests PRIVATE v2_textengine)
