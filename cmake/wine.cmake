# Finds wine, which runs the cross-built .exe for the tests. Sets VASK_WINE.
find_program(VASK_WINE wine)
