set(FW_ALL_LIBRARIES "" CACHE INTERNAL "")
option(FW_UNITY "Compile each folder library's sources in batches (unity build)" ON)
# How much source one unit holds at most, in bytes. Every unit costs seconds
# of its own (it instantiates the headers' templates again: some 6 s for a
# library's, 12 s for a test's), so units are large; a target's sources are
# cut into units of about equal size under this, and a folder that grows
# gets another unit instead of one long one the build waits for. Test code
# is compiled unoptimised, at about half the cost per byte.
set(FW_UNITY_BYTES 150000 CACHE STRING "Bytes of source per unity unit of a folder library")
set(FW_UNITY_TEST_BYTES 450000 CACHE STRING "Bytes of source per unity unit of a test executable")

# fw_unity(<target> <bytes>): the target's sources, in name order, in units
# of about equal size, none over bytes. A source marked
# SKIP_UNITY_BUILD_INCLUSION is compiled alone.
function(fw_unity target budget)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${FW_UNITY} UNITY_BUILD_MODE GROUP)
  get_target_property(_src ${target} SOURCES)
  list(FILTER _src INCLUDE REGEX "\\.cpp$")
  list(SORT _src)
  set(_sizes "")
  set(_total 0)
  foreach(s IN LISTS _src)
    file(SIZE ${s} _size)
    list(APPEND _sizes ${_size})
    math(EXPR _total "${_total} + ${_size}")
  endforeach()
  math(EXPR _units "(${_total} + ${budget} - 1) / ${budget}")
  if(_units LESS 1)
    return()
  endif()
  # Each source goes to the unit its middle falls in.
  set(_before 0)
  foreach(s _size IN ZIP_LISTS _src _sizes)
    math(EXPR _unit "(${_before} + ${_size} / 2) * ${_units} / ${_total}")
    set_source_files_properties(${s} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${_unit})
    math(EXPR _before "${_before} + ${_size}")
  endforeach()
endfunction()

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
  fw_unity(${name} ${FW_UNITY_BYTES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${_real})
  set(FW_ALL_LIBRARIES ${FW_ALL_LIBRARIES} ${name} CACHE INTERNAL "")
endfunction()

function(fw_copy_resources target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory
            ${CMAKE_SOURCE_DIR}/resources $<TARGET_FILE_DIR:${target}>/resources)
endfunction()
