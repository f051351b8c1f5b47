# Settings (initialisation) files.
target_sources(v2_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/profile_file.cpp)
