# The editor's find object: matching with folding and anchors, the search of
# replace all, histories and the replace-word list (read by the list reader).
target_sources(v2_textengine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/c_find.cpp
    ${CMAKE_CURRENT_LIST_DIR}/c_find_list.cpp
    ${CMAKE_CURRENT_LIST_DIR}/find_escapes.cpp
)
target_link_libraries(v2_textengine PUBLIC v2_grep)
