# Puts the binaries into an LV2 bundle: the bridge, the Zel library, and the libraries of this
# build that the Zel library needs. The bundle's copy of the Zel library finds those beside
# itself ($ORIGIN), so that the bundle works wherever it is installed.
#
#   cmake -DBUNDLE=<folder> -DBRIDGE=<file> -DLIBRARY=<file> -DBUILD_DIR=<folder> -P bundle_files.cmake
foreach(variable BUNDLE BRIDGE LIBRARY BUILD_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "bundle_files.cmake needs -D${variable}=...")
  endif()
endforeach()

file(COPY ${BRIDGE} ${LIBRARY} DESTINATION ${BUNDLE})
file(GET_RUNTIME_DEPENDENCIES LIBRARIES ${LIBRARY} RESOLVED_DEPENDENCIES_VAR resolved
  UNRESOLVED_DEPENDENCIES_VAR unresolved)
set(neighbours FALSE)
foreach(dependency ${resolved})
  string(FIND "${dependency}" "${BUILD_DIR}/" at)
  if(at EQUAL 0)
    file(COPY ${dependency} DESTINATION ${BUNDLE})
    set(neighbours TRUE)
  endif()
endforeach()
if(neighbours)
  get_filename_component(library_name ${LIBRARY} NAME)
  file(RPATH_SET FILE ${BUNDLE}/${library_name} NEW_RPATH "$ORIGIN")
endif()
