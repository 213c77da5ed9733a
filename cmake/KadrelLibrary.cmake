# kadrel_library(<name> [SUBDIRS <folders...>] [QT <modules...>] [DEPENDS <libraries...>]
#                [LIBS <other libraries...>])
# Builds one static library of a subsystem folder from every source file in it and in
# the named sub-folders; each of those folders is an include folder of the library.
# A folder without sources yet becomes an interface library, so the dependency
# chain between the subsystems already stands.
function(kadrel_library name)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;QT;DEPENDS;LIBS" ${ARGN})
  set(folders ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND folders ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
  endforeach()
  set(sources)
  foreach(folder ${folders})
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h ${folder}/*.ui ${folder}/*.qrc)
    list(APPEND sources ${found})
  endforeach()
  set(qtlibs)
  foreach(module ${ARG_QT})
    find_package(Qt5 5.15 REQUIRED COMPONENTS ${module})
    list(APPEND qtlibs Qt5::${module})
  endforeach()
  set(has_cpp FALSE)
  foreach(src ${sources})
    if(src MATCHES "\\.(cpp|qrc)$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${folders})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${qtlibs} ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${folders})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS} ${qtlibs} ${ARG_LIBS})
  endif()
endfunction()

# kadrel_keep_libraries_loaded(<target>)
# Sanitizer builds: the executable unloads no library, so that the leak checker can still
# name what a library holds (keeplibrariesloaded.c says why). The libraries' calls of
# dlclose find this one because the executable exports it.
function(kadrel_keep_libraries_loaded target)
  if(KADREL_SANITIZE)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/keeplibrariesloaded.c)
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  endif()
endfunction()
