# Removes the offload record of the build's Wine prefix, so that the checks start from none.
# Input: PREFIX (the Wine prefix).
file(GLOB records "${PREFIX}/drive_c/users/*/AppData/Local/Camdrop")
if(records)
  file(REMOVE_RECURSE ${records})
endif()
