# The Qt-free part of the frame: settings-file operations of the controllers.
add_library(v2_frame_engine STATIC ${CMAKE_CURRENT_LIST_DIR}/c_compo.cpp)
target_link_libraries(v2_frame_engine PUBLIC v2_platform v2_foundation)
target_include_directories(v2_frame_engine PUBLIC ${PROJECT_SOURCE_DIR}/src)
