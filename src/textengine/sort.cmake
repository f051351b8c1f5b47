# Sorting: the heap sort engine and the multi-key order of path entries.
target_sources(v2_textengine PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/c_sort.cpp
    ${CMAKE_CURRENT_LIST_DIR}/c_path4sort.cpp
)
