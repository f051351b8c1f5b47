v2_test(equivalence_tests
    ${CMAKE_CURRENT_LIST_DIR}/char_unit_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/equivalence_test.cpp
)
target_link_libraries(equivalence_tests PRIVATE v2_textcode)
