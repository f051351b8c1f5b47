v2_test(html_tests
    ${CMAKE_CURRENT_LIST_DIR}/html_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/html_fuzz_test.cpp
)
target_link_libraries(html_tests PRIVATE v2_textengine)
