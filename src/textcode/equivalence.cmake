target_sources(v2_textcode PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/char_unit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/equivalence.cpp
    ${CMAKE_CURRENT_LIST_DIR}/equivalence_table.cpp
)
