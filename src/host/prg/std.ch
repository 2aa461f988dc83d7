/*
 * The standard command set: every command of the language as a rule of the
 * preprocessor, turning it into calls of the platform's routines. Each
 * program is compiled with these rules in force, so a command sees the
 * routine's LOCALs and STATICs like any expression does.
 *
 * Rules tried first are those defined last: a specific form (GO TOP) stands
 * below the general one (GO <n>). Clauses in [ ] may come in any order.
 * The scope clauses of the record commands are always
 *   [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL]
 * and go to the routines as blocks, numbers and a flag.
 */

/* SET() numbers of the settings */
#define _SET_EXACT        1
#define _SET_FIXED        2
#define _SET_DECIMALS     3
#define _SET_DATEFORMAT   4
#define _SET_EPOCH        5
#define _SET_PATH         6
#define _SET_DEFAULT      7
#define _SET_EXCLUSIVE    8
#define _SET_SOFTSEEK     9
#define _SET_UNIQUE      10
#define _SET_DELETED     11
#define _SET_CANCEL      12
#define _SET_DEBUG       13
#define _SET_TYPEAHEAD   14
#define _SET_COLOR       15
#define _SET_CURSOR      16
#define _SET_CONSOLE     17
#define _SET_ALTERNATE   18
#define _SET_ALTFILE     19
#define _SET_DEVICE      20
#define _SET_EXTRA       21
#define _SET_EXTRAFILE   22
#define _SET_PRINTER     23
#define _SET_PRINTFILE   24
#define _SET_MARGIN      25
#define _SET_BELL        26
#define _SET_CONFIRM     27
#define _SET_ESCAPE      28
#define _SET_INSERT      29
#define _SET_EXIT        30
#define _SET_INTENSITY   31
#define _SET_SCOREBOARD  32
#define _SET_DELIMITERS  33
#define _SET_DELIMCHARS  34
#define _SET_WRAP        35
#define _SET_MESSAGE     36
#define _SET_MCENTER     37
#define _SET_SCROLLBREAK 38

/* INKEY() codes of the keys, the names programs give them */
#define K_UP           5
#define K_DOWN         24
#define K_LEFT         19
#define K_RIGHT        4
#define K_HOME         1
#define K_END          6
#define K_PGUP         18
#define K_PGDN         3
#define K_CTRL_LEFT    26
#define K_CTRL_RIGHT   2
#define K_CTRL_HOME    29
#define K_CTRL_END     23
#define K_CTRL_PGUP    31
#define K_CTRL_PGDN    30
#define K_INS          22
#define K_DEL          7
#define K_ENTER        13
#define K_RETURN       13
#define K_ESC          27
#define K_BS           8
#define K_TAB          9
#define K_SH_TAB       271
#define K_SPACE        32
#define K_F1           28
#define K_F2           -1
#define K_F3           -2
#define K_F4           -3
#define K_F5           -4
#define K_F6           -5
#define K_F7           -6
#define K_F8           -7
#define K_F9           -8
#define K_F10          -9
#define K_SH_F1        -10
#define K_SH_F2        -11
#define K_SH_F3        -12
#define K_SH_F4        -13
#define K_SH_F5        -14
#define K_SH_F6        -15
#define K_SH_F7        -16
#define K_SH_F8        -17
#define K_SH_F9        -18
#define K_SH_F10       -19
#define K_CTRL_F1      -20
#define K_CTRL_F2      -21
#define K_CTRL_F3      -22
#define K_CTRL_F4      -23
#define K_CTRL_F5      -24
#define K_CTRL_F6      -25
#define K_CTRL_F7      -26
#define K_CTRL_F8      -27
#define K_CTRL_F9      -28
#define K_CTRL_F10     -29
#define K_ALT_F1       -30
#define K_ALT_F2       -31
#define K_ALT_F3       -32
#define K_ALT_F4       -33
#define K_ALT_F5       -34
#define K_ALT_F6       -35
#define K_ALT_F7       -36
#define K_ALT_F8       -37
#define K_ALT_F9       -38
#define K_ALT_F10      -39
#define K_CTRL_A       1
#define K_CTRL_B       2
#define K_CTRL_C       3
#define K_CTRL_D       4
#define K_CTRL_E       5
#define K_CTRL_F       6
#define K_CTRL_G       7
#define K_CTRL_H       8
#define K_CTRL_I       9
#define K_CTRL_J       10
#define K_CTRL_K       11
#define K_CTRL_L       12
#define K_CTRL_M       13
#define K_CTRL_N       14
#define K_CTRL_O       15
#define K_CTRL_P       16
#define K_CTRL_Q       17
#define K_CTRL_R       18
#define K_CTRL_S       19
#define K_CTRL_T       20
#define K_CTRL_U       21
#define K_CTRL_V       22
#define K_CTRL_W       23
#define K_CTRL_X       24
#define K_CTRL_Y       25
#define K_CTRL_Z       26
#define K_ALT_A        286
#define K_ALT_B        304
#define K_ALT_C        302
#define K_ALT_D        288
#define K_ALT_E        274
#define K_ALT_F        289
#define K_ALT_G        290
#define K_ALT_H        291
#define K_ALT_I        279
#define K_ALT_J        292
#define K_ALT_K        293
#define K_ALT_L        294
#define K_ALT_M        306
#define K_ALT_N        305
#define K_ALT_O        280
#define K_ALT_P        281
#define K_ALT_Q        272
#define K_ALT_R        275
#define K_ALT_S        287
#define K_ALT_T        276
#define K_ALT_U        278
#define K_ALT_V        303
#define K_ALT_W        273
#define K_ALT_X        301
#define K_ALT_Y        277
#define K_ALT_Z        300

/* ---- Work areas and tables ---- */

#command USE => DBCLOSEAREA()
#command USE <(db)> [VIA <rdd>] [ALIAS <a>] [<new: NEW>] [<ex: EXCLUSIVE>] [<sh: SHARED>] ;
         [<ro: READONLY>] [INDEX <(index1)> [, <(indexn)>]] ;
      => DBUSEAREA(<.new.>, <rdd>, <(db)>, <(a)>, IIF(<.sh.> .OR. <.ex.>, !<.ex.>, NIL), <.ro.>) ;
         [; DBSETINDEX(<(index1)>)] [; DBSETINDEX(<(indexn)>)]

#command SELECT <(area)> => DBSELECTAREA(<(area)>)
#command CLOSE => DBCLOSEAREA()
#command CLOSE <(alias)> => <alias>->(DBCLOSEAREA())
#command CLOSE DATABASES => DBCLOSEALL()
#command CLOSE INDEXES => DBCLEARINDEX()
#command CLOSE ALTERNATE => SET(_SET_ALTFILE, "")
#command CLOSE FORMAT => __SETFORMAT(NIL)
#command CLOSE PROCEDURE => SET PROCEDURE TO
#command CLOSE ALL => CLOSE DATABASES ; SET ALTERNATE TO ; SET FORMAT TO ; SET PROCEDURE TO
#command COMMIT => DBCOMMITALL()
#command UNLOCK => DBUNLOCK()
#command UNLOCK ALL => DBUNLOCKALL()

#command CREATE <(file)> => __DBCREATE(<(file)>, NIL, NIL, .F., NIL)
#command CREATE <(file)> FROM <(src)> [<new: NEW>] [ALIAS <a>] [VIA <rdd>] ;
      => __DBCREATE(<(file)>, <(src)>, <rdd>, <.new.>, <(a)>)
#command COPY STRUCTURE TO <(file)> [FIELDS <fields,...>] => __DBCOPYSTRUCT(<(file)>, { <(fields)> })
#command COPY STRUCTURE EXTENDED TO <(file)> => __DBCOPYXSTRUCT(<(file)>)

/* ---- Moving the record pointer ---- */

#command GO <n> => DBGOTO(<n>)
#command GOTO <n> => DBGOTO(<n>)
#command GO TOP => DBGOTOP()
#command GOTO TOP => DBGOTOP()
#command GO BOTTOM => DBGOBOTTOM()
#command GOTO BOTTOM => DBGOBOTTOM()
#command SKIP => DBSKIP(1)
#command SKIP <n> => DBSKIP(<n>)
#command SKIP ALIAS <a> => <a>->(DBSKIP(1))
#command SKIP <n> ALIAS <a> => <a>->(DBSKIP(<n>))
#command SEEK <key> => DBSEEK(<key>)
#command FIND <*text*> => DBSEEK(<(text)>)
#command LOCATE [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => __DBLOCATE(<{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command CONTINUE => __DBCONTINUE()

/* ---- Changing records ---- */

#command APPEND BLANK => DBAPPEND()
#command REPLACE [<f1> WITH <x1> [, <fn> WITH <xn>]] ;
         [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => DBEVAL({|| _FIELD-><f1> := <x1> [, _FIELD-><fn> := <xn>]}, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command REPLACE <f1> WITH <x1> [, <fn> WITH <xn>] => _FIELD-><f1> := <x1> [; _FIELD-><fn> := <xn>]
#command DELETE [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => DBEVAL({|| DBDELETE()}, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command DELETE => DBDELETE()
#command RECALL [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => DBEVAL({|| DBRECALL()}, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command RECALL => DBRECALL()
#command PACK => __DBPACK()
#command ZAP => __DBZAP()

/* ---- Orders, filters, relations ---- */

#command INDEX ON <key> TO <(file)> [<u: UNIQUE>] => DBCREATEINDEX(<(file)>, <"key">, <{key}>, IIF(<.u.>, .T., NIL))
#command REINDEX => DBREINDEX()
#command SET INDEX TO [<(index1)> [, <(indexn)>]] [<add: ADDITIVE>] ;
      => IIF(<.add.>, NIL, DBCLEARINDEX()) [; DBSETINDEX(<(index1)>)] [; DBSETINDEX(<(indexn)>)]
#command SET ORDER TO => DBSETORDER(0)
#command SET ORDER TO <n> => DBSETORDER(<n>)
#command SET FILTER TO => DBCLEARFILTER()
#command SET FILTER TO <x> => DBSETFILTER(<{x}>, <"x">)
#command SET RELATION TO => DBCLEARRELATION()
#command SET RELATION [<add: ADDITIVE>] TO <key1> INTO <(alias1)> [, [TO] <keyn> INTO <(aliasn)>] ;
      => IIF(<.add.>, NIL, DBCLEARRELATION()) ; DBSETRELATION(<(alias1)>, <{key1}>, <"key1">) ;
         [; DBSETRELATION(<(aliasn)>, <{keyn}>, <"keyn">)]

/* ---- Tables to tables ---- */

#command COPY [TO <(file)>] [FIELDS <fields,...>] ;
         [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => __DBCOPY(<(file)>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command COPY [TO <(file)>] [FIELDS <fields,...>] SDF ;
         [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => __DBSDF(.T., <(file)>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command COPY [TO <(file)>] [FIELDS <fields,...>] DELIMITED [WITH <*delim*>] ;
         [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => __DBDELIM(.T., <(file)>, <(delim)>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command APPEND [FROM <(file)>] [FIELDS <fields,...>] ;
         [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => __DBAPP(<(file)>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command APPEND [FROM <(file)>] [FIELDS <fields,...>] SDF ;
         [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => __DBSDF(.F., <(file)>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command APPEND [FROM <(file)>] [FIELDS <fields,...>] DELIMITED [WITH <*delim*>] ;
         [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => __DBDELIM(.F., <(file)>, <(delim)>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command SORT [TO <(file)>] [ON <fields,...>] ;
         [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => __DBSORT(<(file)>, { <"fields"> }, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command TOTAL [TO <(file)>] [ON <key>] [FIELDS <fields,...>] ;
         [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => __DBTOTAL(<(file)>, <{key}>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command JOIN [WITH <(alias)>] [TO <(file)>] [FIELDS <fields,...>] [FOR <for>] ;
      => __DBJOIN(<(alias)>, <(file)>, { <(fields)> }, <{for}>)
#command UPDATE [FROM <(alias)>] [ON <key>] [<rand: RANDOM>] [REPLACE <f1> WITH <x1> [, <fn> WITH <xn>]] ;
      => __DBUPDATE(<(alias)>, <{key}>, <.rand.>, {|| _FIELD-><f1> := <x1> [, _FIELD-><fn> := <xn>]})

/* ---- Counting and listing ---- */

#command COUNT TO <v> [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => <v> := 0 ; DBEVAL({|| <v> := <v> + 1}, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command SUM <x1> [, <xn>] TO <v1> [, <vn>] ;
         [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => <v1> := [<vn> := ] 0 ;
         ; DBEVAL({|| <v1> := <v1> + <x1> [, <vn> := <vn> + <xn>]}, <{for}>, <{while}>, <next>, <rec>, <.rest.>)
#command AVERAGE <x1> [, <xn>] TO <v1> [, <vn>] ;
         [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => M->__AVERAGE := <v1> := [<vn> := ] 0 ;
         ; DBEVAL({|| M->__AVERAGE := M->__AVERAGE + 1, <v1> := <v1> + <x1> [, <vn> := <vn> + <xn>]}, ;
                <{for}>, <{while}>, <next>, <rec>, <.rest.>) ;
         ; <v1> := IIF(M->__AVERAGE == 0, 0, <v1> / M->__AVERAGE) ;
         [; <vn> := IIF(M->__AVERAGE == 0, 0, <vn> / M->__AVERAGE)] ; __MXRELEASE("__AVERAGE")
#command LIST [<list,...>] [<off: OFF>] [TO <prn: PRINTER>] [TO FILE <(file)>] ;
         [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => __DBLIST(<.off.>, { <{list}> }, .T., <{for}>, <{while}>, <next>, <rec>, <.rest.>, <.prn.>, <(file)>)
#command DISPLAY [<list,...>] [<off: OFF>] [TO <prn: PRINTER>] [TO FILE <(file)>] ;
         [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [<all: ALL>] ;
      => __DBLIST(<.off.>, { <{list}> }, <.all.>, <{for}>, <{while}>, <next>, <rec>, <.rest.>, <.prn.>, <(file)>)
#command REPORT FORM <(frm)> [HEADING <head>] [<plain: PLAIN>] [<noeject: NOEJECT>] [<summary: SUMMARY>] ;
         [<nocon: NOCONSOLE>] [TO <prn: PRINTER>] [TO FILE <(file)>] ;
         [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => __REPORTFORM(<(frm)>, <.prn.>, <(file)>, <.nocon.>, <{for}>, <{while}>, <next>, <rec>, <.rest.>, ;
                      <.plain.>, <head>, <.noeject.>, <.summary.>)
#command LABEL FORM <(lbl)> [<sample: SAMPLE>] [<nocon: NOCONSOLE>] [TO <prn: PRINTER>] [TO FILE <(file)>] ;
         [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest:REST>] [ALL] ;
      => __LABELFORM(<(lbl)>, <.prn.>, <(file)>, <.nocon.>, <{for}>, <{while}>, <next>, <rec>, <.rest.>, <.sample.>)

/* ---- The screen ---- */

#command @ <r>, <c> => __ATCLEAR(<r>, <c>, <r>, MAXCOL()) ; SETPOS(<r>, <c>)
#command @ <r>, <c> SAY <x> [COLOR <color>] => DEVPOS(<r>, <c>) ; DEVOUT(<x>, <color>)
#command @ <r>, <c> SAY <x> PICTURE <pic> [COLOR <color>] => DEVPOS(<r>, <c>) ; DEVOUTPICT(<x>, <pic>, <color>)
#command @ <r>, <c> SAY <x> COLOR <color> PICTURE <pic> => DEVPOS(<r>, <c>) ; DEVOUTPICT(<x>, <pic>, <color>)
#command @ <r>, <c> GET <v> [PICTURE <pic>] [VALID <valid>] [WHEN <when>] [RANGE <lo>, <hi>] [COLOR <color>] ;
      => SETPOS(<r>, <c>) ; AADD(GetList, __GET({|_1| IIF(_1 == NIL, <v>, <v> := _1)}, <"v">, <pic>, ;
                                                <{valid}>[{|_1| RANGECHECK(_1,, <lo>, <hi>)}], <{when}>))
#command @ <r>, <c> SAY <x> [PICTURE <sp>] [COLOR <sc>] GET <*rest*> ;
      => @ <r>, <c> SAY <x> [PICTURE <sp>] [COLOR <sc>] ; @ ROW(), COL() + 1 GET <rest>
#command @ <r>, <c> PROMPT <p> [MESSAGE <m>] => __ATPROMPT(<r>, <c>, <p>, <m>)
#command @ <t>, <l> CLEAR => __ATCLEAR(<t>, <l>, MAXROW(), MAXCOL()) ; SETPOS(<t>, <l>)
#command @ <t>, <l> CLEAR TO <b>, <r> => __ATCLEAR(<t>, <l>, <b>, <r>) ; SETPOS(<t>, <l>)
#command @ <t>, <l>, <b>, <r> BOX <frame> [COLOR <color>] => DISPBOX(<t>, <l>, <b>, <r>, <frame>, <color>) ; SETPOS(<t> + 1, <l> + 1)
#command @ <t>, <l> TO <b>, <r> [<dbl: DOUBLE>] [COLOR <color>] ;
      => DISPBOX(<t>, <l>, <b>, <r>, IIF(<.dbl.>, 2, 1), <color>) ; SETPOS(<t> + 1, <l> + 1)
#command MENU TO <v> => <v> := __MENUTO({|_1| IIF(_1 == NIL, <v>, <v> := _1)}, <"v">)
#command READ => READMODAL(GetList) ; GetList := {}
#command READ SAVE => READMODAL(GetList)
#command CLEAR GETS => __KILLREAD() ; GetList := {}
#command CLEAR SCREEN => __CLS()
#command CLS => __CLS()
#command CLEAR => CLEAR SCREEN ; CLEAR GETS
#command CLEAR TYPEAHEAD => __KEYBOARD()
#command CLEAR MEMORY => __MCLEAR()
#command CLEAR ALL => CLOSE DATABASES ; CLEAR GETS ; CLEAR MEMORY ; SET ALTERNATE OFF ; SET ALTERNATE TO ; SET FORMAT TO
#command SAVE SCREEN => __XSAVESCREEN()
#command SAVE SCREEN TO <v> => <v> := SAVESCREEN(0, 0, MAXROW(), MAXCOL())
#command RESTORE SCREEN => __XRESTSCREEN()
#command RESTORE SCREEN FROM <v> => RESTSCREEN(0, 0, MAXROW(), MAXCOL(), <v>)
#command EJECT => __EJECT()

/* ---- The console and the keyboard ---- */

#command WAIT [<prompt>] [TO <v>] => [<v> := ] __WAIT(<prompt>)
#command ACCEPT [<prompt>] TO <v> => <v> := __ACCEPT(<prompt>)
#command INPUT [<prompt>] TO <v> => <v> := __INPUT(<prompt>)
#command KEYBOARD <text> => __KEYBOARD(<text>)

/* ---- Settings ---- */

#command SET EXACT <(x)> => SET(_SET_EXACT, <(x)>)
#command SET FIXED <(x)> => SET(_SET_FIXED, <(x)>)
#command SET EXCLUSIVE <(x)> => SET(_SET_EXCLUSIVE, <(x)>)
#command SET SOFTSEEK <(x)> => SET(_SET_SOFTSEEK, <(x)>)
#command SET UNIQUE <(x)> => SET(_SET_UNIQUE, <(x)>)
#command SET DELETED <(x)> => SET(_SET_DELETED, <(x)>)
#command SET CANCEL <(x)> => SET(_SET_CANCEL, <(x)>)
#command SET DEBUG <(x)> => SET(_SET_DEBUG, <(x)>)
#command SET CONSOLE <(x)> => SET(_SET_CONSOLE, <(x)>)
#command SET ALTERNATE <(x)> => SET(_SET_ALTERNATE, <(x)>)
#command SET PRINTER <(x)> => SET(_SET_PRINTER, <(x)>)
#command SET BELL <(x)> => SET(_SET_BELL, <(x)>)
#command SET CONFIRM <(x)> => SET(_SET_CONFIRM, <(x)>)
#command SET INSERT <(x)> => SET(_SET_INSERT, <(x)>)
#command SET EXIT <(x)> => SET(_SET_EXIT, <(x)>)
#command SET EXTRA <(x)> => SET(_SET_EXTRA, <(x)>)
#command SET ESCAPE <(x)> => SET(_SET_ESCAPE, <(x)>)
#command SET INTENSITY <(x)> => SET(_SET_INTENSITY, <(x)>)
#command SET SCOREBOARD <(x)> => SET(_SET_SCOREBOARD, <(x)>)
#command SET DELIMITERS <(x)> => SET(_SET_DELIMITERS, <(x)>)
#command SET WRAP <(x)> => SET(_SET_WRAP, <(x)>)
#command SET MCENTER <(x)> => SET(_SET_MCENTER, <(x)>)
#command SET SCROLLBREAK <(x)> => SET(_SET_SCROLLBREAK, <(x)>)
#command SET CENTURY <(x)> => __SETCENTURY(<(x)>)
#command SET CURSOR ON => SETCURSOR(1)
#command SET CURSOR OFF => SETCURSOR(0)
#command SET CURSOR ( <x> ) => SETCURSOR(IIF(<x>, 1, 0))
#command SET DECIMALS TO => SET(_SET_DECIMALS, 0)
#command SET DECIMALS TO <n> => SET(_SET_DECIMALS, <n>)
#command SET EPOCH TO <n> => SET(_SET_EPOCH, <n>)
#command SET MARGIN TO => SET(_SET_MARGIN, 0)
#command SET MARGIN TO <n> => SET(_SET_MARGIN, <n>)
#command SET TYPEAHEAD TO <n> => SET(_SET_TYPEAHEAD, <n>)
#command SET MESSAGE TO => SET(_SET_MESSAGE, 0) ; SET(_SET_MCENTER, .F.)
#command SET MESSAGE TO <n> [<c: CENTER, CENTRE>] => SET(_SET_MESSAGE, <n>) ; SET(_SET_MCENTER, <.c.>)
#command SET PATH TO => SET(_SET_PATH, "")
#command SET PATH TO <(path)> => SET(_SET_PATH, <(path)>)
#command SET DEFAULT TO => SET(_SET_DEFAULT, "")
#command SET DEFAULT TO <(path)> => SET(_SET_DEFAULT, <(path)>)
#command SET DEVICE TO <(x)> => SET(_SET_DEVICE, <(x)>)
#command SET ALTERNATE TO => SET(_SET_ALTFILE, "")
#command SET ALTERNATE TO <(file)> [<add: ADDITIVE>] => SET(_SET_ALTFILE, <(file)>, <.add.>)
#command SET PRINTER TO => SET(_SET_PRINTFILE, "")
#command SET PRINTER TO <(file)> [<add: ADDITIVE>] => SET(_SET_PRINTFILE, <(file)>, <.add.>)
#command SET DELIMITERS TO => SET(_SET_DELIMCHARS, "::")
#command SET DELIMITERS TO DEFAULT => SET(_SET_DELIMCHARS, "::")
#command SET DELIMITERS TO <c> => SET(_SET_DELIMCHARS, <c>)
#command SET COLOR TO => SETCOLOR("")
#command SET COLOR TO <*spec*> => SETCOLOR(#<spec>)
#command SET COLOR TO ( <spec> ) => SETCOLOR(<spec>)
#command SET COLOUR TO [<*spec*>] => SET COLOR TO <spec>
#command SET DATE [TO] AMERICAN => SET(_SET_DATEFORMAT, IIF(__SETCENTURY(), "mm/dd/yyyy", "mm/dd/yy"))
#command SET DATE [TO] ANSI => SET(_SET_DATEFORMAT, IIF(__SETCENTURY(), "yyyy.mm.dd", "yy.mm.dd"))
#command SET DATE [TO] BRITISH => SET(_SET_DATEFORMAT, IIF(__SETCENTURY(), "dd/mm/yyyy", "dd/mm/yy"))
#command SET DATE [TO] FRENCH => SET(_SET_DATEFORMAT, IIF(__SETCENTURY(), "dd/mm/yyyy", "dd/mm/yy"))
#command SET DATE [TO] GERMAN => SET(_SET_DATEFORMAT, IIF(__SETCENTURY(), "dd.mm.yyyy", "dd.mm.yy"))
#command SET DATE [TO] ITALIAN => SET(_SET_DATEFORMAT, IIF(__SETCENTURY(), "dd-mm-yyyy", "dd-mm-yy"))
#command SET DATE [TO] JAPAN => SET(_SET_DATEFORMAT, IIF(__SETCENTURY(), "yyyy/mm/dd", "yy/mm/dd"))
#command SET DATE [TO] USA => SET(_SET_DATEFORMAT, IIF(__SETCENTURY(), "mm-dd-yyyy", "mm-dd-yy"))
#command SET DATE FORMAT [TO] <fmt> => SET(_SET_DATEFORMAT, <fmt>)
#command SET FUNCTION <n> [TO] [<text>] => __SETFUNCTION(<n>, <text>)
#command SET KEY <n> TO => SETKEY(<n>, NIL)
#command SET KEY <n> TO <proc> => SETKEY(<n>, {|p, l, v| <proc>(p, l, v)})
#command SET FORMAT TO => __SETFORMAT(NIL)
#command SET FORMAT TO <proc> => __SETFORMAT({|| <proc>()})

/* ---- Memory variables ---- */

#command RELEASE <v,...> => __MXRELEASE(<"v">)
#command RELEASE ALL => __MRELEASE("*", .T.)
#command RELEASE ALL LIKE <*skel*> => __MRELEASE(#<skel>, .T.)
#command RELEASE ALL EXCEPT <*skel*> => __MRELEASE(#<skel>, .F.)
#command SAVE TO <(file)> [ALL] => __MSAVE(<(file)>, "*", .T.)
#command SAVE ALL LIKE <(skel)> TO <(file)> => __MSAVE(<(file)>, #<skel>, .T.)
#command SAVE TO <(file)> ALL LIKE <*skel*> => __MSAVE(<(file)>, #<skel>, .T.)
#command SAVE ALL EXCEPT <(skel)> TO <(file)> => __MSAVE(<(file)>, #<skel>, .F.)
#command SAVE TO <(file)> ALL EXCEPT <*skel*> => __MSAVE(<(file)>, #<skel>, .F.)
#command RESTORE FROM <(file)> [<add: ADDITIVE>] => __MRESTORE(<(file)>, <.add.>)

/* ---- Files and the system ---- */

#command ERASE <(file)> => FERASE(<(file)>)
#command DELETE FILE <(file)> => FERASE(<(file)>)
#command RENAME <(old)> TO <(new)> => FRENAME(<(old)>, <(new)>)
#command COPY FILE <(src)> TO <(dest)> => __COPYFILE(<(src)>, <(dest)>)
#command TYPE <(file)> [TO <prn: PRINTER>] => __TYPEFILE(<(file)>, <.prn.>)
#command TYPE <(file)> TO FILE <(dest)> => __TYPEFILE(<(file)>, .F.) ; __COPYFILE(<(file)>, <(dest)>)
#command DIR => __DIR()
#command DIR <(skel)> => __DIR(<(skel)>)
#command RUN <*cmd*> => __RUN(#<cmd>)
#command RUN ( <cmd> ) => __RUN(<cmd>)
#command ! <*cmd*> => RUN <cmd>
#command QUIT => __QUIT()
#command CANCEL => __QUIT()
