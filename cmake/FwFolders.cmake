set(FW_ALL_LIBRARIES "" CACHE INTERNAL "")
option(FW_UNITY "Compile each folder library's sources in batches (unity build)" ON)
set(FW_UNITY_BATCH 16 CACHE STRING "Sources per unity batch of a folder library")

# fw_folder_library(<name> <folder> <deps...>)
function(fw_folder_library name folder)
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp
       ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  set(_deps ${ARGN})
  # A dependency that is one of our folder libraries may not exist yet.
  set(_real "")
  foreach(d IN LISTS _deps)
    if(d MATCHES "^fw_")
      if(TARGET ${d})
        list(APPEND _real ${d})
      else()
        get_property(_fw_deps GLOBAL PROPERTY FW_DEPS_${d})
        list(APPEND _real ${_fw_deps})
      endif()
    else()
      list(APPEND _real ${d})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _real)
  if(NOT _src)
    set_property(GLOBAL PROPERTY FW_DEPS_${name} ${_real})
    return()
  endif()
  add_library(${name} STATIC ${_src})
  # A folder's sources compiled a few at a time as one unit: each unit reads
  # the Qt and project headers once instead of once per file.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${FW_UNITY} UNITY_BUILD_BATCH_SIZE ${FW_UNITY_BATCH})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${_real})
  set(FW_ALL_LIBRARIES ${FW_ALL_LIBRARIES} ${name} CACHE INTERNAL "")
endfunction()

function(fw_copy_resources target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory
            ${CMAKE_SOURCE_DIR}/resources $<TARGET_FILE_DIR:${target}>/resources)
endfunction()
