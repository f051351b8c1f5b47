# HTML to text (job kind 8) and its character table.
target_sources(v2_textengine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/c_fileedit2_htmltxt.cpp
    ${CMAKE_CURRENT_LIST_DIR}/html_table.cpp
)
