# Lays out an empty placeholder file for every entry of the atlas list, so that a sprite loads
# exactly when the content names it (there is no art: an image records the names it shows).
#   cmake -DLIST=<SpriteAtlases.csv> -DOUT=<asset root>/Assets/RawAsset/Sprites -DSTAMP=<file> -P SpritePlaceholders.cmake
file(REMOVE_RECURSE ${OUT} ${OUT}/../Sprites_Big)
file(STRINGS ${LIST} lines)
foreach(line IN LISTS lines)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^\\|([^|]+)\\|([^|]+)$")
    message(FATAL_ERROR "${LIST}: an atlas row is |atlas|sprite: ${line}")
  endif()
  set(atlas ${CMAKE_MATCH_1})
  set(sprite ${CMAKE_MATCH_2})
  # Large pictures are not in an atlas: "Sprites_Big[/folder]" rows go beside the atlases.
  if(atlas MATCHES "^Sprites_Big(/.*)?$")
    file(WRITE ${OUT}/../${atlas}/${sprite}.png "")
  else()
    file(WRITE ${OUT}/${atlas}/${sprite}.png "")
  endif()
endforeach()
file(WRITE ${STAMP} "")
