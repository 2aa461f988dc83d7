* APP.PRG: a small contact book -- a menu, a list of the contacts, an entry
* screen that checks what is typed, and a report written to a text file.
* Run it from the dot prompt with DO app.

#define APP_TITLE  "Contact book"
#define REPORT     "CONTACTS.TXT"
#define K_ESC      27

STATIC nSaved := 0

PROCEDURE App
LOCAL nChoice := 1
SET WRAP ON
SET MESSAGE TO 23 CENTER
OpenData()
DO WHILE .T.
   CLEAR
   @ 1, 2 SAY APP_TITLE
   @ 1, 40 SAY LTRIM(STR(LASTREC())) + " contacts"
   @ 2, 2 SAY REPLICATE(CHR(196), 76)
   @ 4, 6 PROMPT "Add a contact    " MESSAGE "Type in a new contact"
   @ 5, 6 PROMPT "List contacts    " MESSAGE "Every contact, by name"
   @ 6, 6 PROMPT "Report to a file " MESSAGE "Write the contacts to " + REPORT
   @ 7, 6 PROMPT "Quit             " MESSAGE "Leave the contact book"
   MENU TO nChoice
   DO CASE
   CASE nChoice == 1
      AddContact()
   CASE nChoice == 2
      ListContacts()
   CASE nChoice == 3
      WriteReport()
   OTHERWISE
      EXIT
   ENDCASE
ENDDO
CLOSE DATABASES
CLEAR
? "Contacts saved this session:", LTRIM(STR(nSaved))
RETURN

* Opens the table and its name order, creating them the first time.
STATIC PROCEDURE OpenData
IF !FILE("CONTACTS.DBF")
   DBCREATE("CONTACTS", {{"NAME", "C", 20, 0}, {"CITY", "C", 15, 0}, {"AGE", "N", 3, 0}})
ENDIF
USE contacts
IF FILE("CONTNAME.NTX")
   SET INDEX TO contname
ELSE
   INDEX ON UPPER(name) TO contname
ENDIF
RETURN

* The entry screen: a name is required, the age must be sensible.
STATIC PROCEDURE AddContact
LOCAL cName := SPACE(20), cCity := SPACE(15), nAge := 0
LOCAL GetList := {}
CLEAR
@ 1, 2 SAY "New contact   (Esc leaves without saving)"
@ 3, 2 SAY "Name" GET cName PICTURE "@!" VALID !EMPTY(cName)
@ 4, 2 SAY "City" GET cCity
@ 5, 2 SAY "Age " GET nAge PICTURE "999" RANGE 0, 130
READ
IF LASTKEY() == K_ESC
   RETURN
ENDIF
APPEND BLANK
REPLACE name WITH cName, city WITH cCity, age WITH nAge
nSaved++
@ 7, 2 SAY "Saved " + TRIM(cName) + "."
WAIT "Press a key for the menu..."
RETURN

* The contacts one per line, in name order.
STATIC PROCEDURE ListContacts
LOCAL nRow := 3, nCount := 0
CLEAR
@ 1, 2 SAY "Name                 City            Age"
GO TOP
DO WHILE !EOF() .AND. nRow < 21
   @ nRow, 2 SAY name
   @ nRow, 23 SAY city
   @ nRow, 39 SAY age PICTURE "999"
   nRow++
   SKIP
ENDDO
COUNT TO nCount FOR age >= 18
@ 22, 2 SAY LTRIM(STR(nCount)) + " of them are adults."
WAIT "Press a key for the menu..."
RETURN

* Every contact to the report file, without the record numbers.
STATIC PROCEDURE WriteReport
CLEAR
SET CONSOLE OFF
LIST name, city, age OFF TO FILE REPORT
SET CONSOLE ON
@ 3, 2 SAY "The contacts are in " + REPORT + "."
WAIT "Press a key for the menu..."
RETURN
