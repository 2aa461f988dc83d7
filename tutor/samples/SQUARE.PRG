* SQUARE.PRG: takes a number with DO SQUARE WITH n and leaves its square.
PARAMETERS nValue
PUBLIC nSquare
nSquare = nValue * nValue
RETURN
