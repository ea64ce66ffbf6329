# Writes the package's machine-readable copyright file: the project's own paragraphs, then the
# bundled font's licence text as the format wants it (each line indented, an empty one as " .").
# cmake -DENTETE=copyright.in -DLICENCE=LICENSE -DSORTIE=copyright -P copyright.cmake
file(READ "${ENTETE}" texte)
file(STRINGS "${LICENCE}" lignes ENCODING UTF-8)
foreach(ligne IN LISTS lignes)
  string(STRIP "${ligne}" nue)
  if(nue STREQUAL "")
    string(APPEND texte " .\n")
  else()
    string(REGEX REPLACE "[ \t]+$" "" ligne "${ligne}")
    string(APPEND texte " ${ligne}\n")
  endif()
endforeach()
file(WRITE "${SORTIE}" "${texte}")
