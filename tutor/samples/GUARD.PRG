* GUARD.PRG: BEGIN SEQUENCE catches an error and the program goes on.
PUBLIC cOutcome
LOCAL bOld := ERRORBLOCK({|e| BREAK(e)})
BEGIN SEQUENCE
   cOutcome = "not reached"
   ? 1 / "one"
RECOVER
   cOutcome = "recovered from the error"
END SEQUENCE
ERRORBLOCK(bOld)
RETURN
