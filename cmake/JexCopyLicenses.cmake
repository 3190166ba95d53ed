# Copies each installed package's Debian copyright file into the bundle's licence folder,
# named after the package; packages that aren't installed are skipped.
file(MAKE_DIRECTORY ${DESTINATION})
string(REPLACE "," ";" PACKAGES "${PACKAGES}")
foreach(package ${PACKAGES})
  set(source /usr/share/doc/${package}/copyright)
  if(EXISTS ${source})
    file(COPY_FILE ${source} ${DESTINATION}/${package} ONLY_IF_DIFFERENT)
  endif()
endforeach()
