# English shaping.
target_sources(v2_textengine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/c_fileedit2_eibun.cpp
)
