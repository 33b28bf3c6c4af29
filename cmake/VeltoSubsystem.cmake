# velto_subsystem(<name> [DEPENDS lib...] [SYSTEM lib...] [APART file...])
# Makes the static library velto_<name> of every .cpp file in the calling folder and its sub-folders,
# except the APART ones (relative to the folder), which build a library of their own.
# It links every subsystem library built before it, so a subsystem's folder
# never has to list its neighbours. System libraries stay PRIVATE: their
# headers reach no library above the one that names them (only platform does).
function(velto_subsystem name)
  cmake_parse_arguments(ARG "" "" "SYSTEM;APART" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(apart IN LISTS ARG_APART)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${apart})
  endforeach()
  add_library(velto_${name} STATIC ${sources})
  target_include_directories(velto_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(velto_${name} PUBLIC ${VELTO_LIBRARIES} PRIVATE ${ARG_SYSTEM})
  velto_unity_build(velto_${name})
endfunction()
