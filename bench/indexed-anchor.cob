      * The anchor of the record-file runtime's speed: the same workload
      * on the COBOL compiler's own indexed files (bench/runtime_compare
      * runs it).  usage: indexed-anchor MODE FILE COUNT [OPERATIONS [MARK]]
      *   write    makes FILE with COUNT records in key order
      *   read     OPERATIONS (default COUNT) reads by key in a fixed
      *            random order
      *   scan     reads the file through in key order (OPERATIONS
      *            records at most)
      *   rewrite  OPERATIONS (default COUNT) reads and rewrites in the
      *            random order, a commit every 1,000, each record's
      *            byte 101 set to MARK (one character, default "x")
      *   rewrite1 the same without the commits
      * Records of 2,000 bytes: a 12-digit prime key (the record's number
      * times 7) and a 10-digit alternate key with duplicates (the number
      * modulo 1,000).  The random order: n = n * 48271 mod (2^31 - 1),
      * record n mod COUNT.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. INDEXED-ANCHOR.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT BIG ASSIGN TO DYNAMIC WS-NAME
               ORGANIZATION IS INDEXED
               ACCESS MODE IS DYNAMIC
               RECORD KEY IS BIG-KEY
               ALTERNATE RECORD KEY IS BIG-ALT WITH DUPLICATES
               FILE STATUS IS WS-ST.
       DATA DIVISION.
       FILE SECTION.
       FD  BIG.
       01  BIG-REC.
           05 BIG-KEY      PIC 9(12).
           05 BIG-ALT      PIC 9(10).
           05 BIG-REST     PIC X(1978).
       WORKING-STORAGE SECTION.
       01  WS-MODE         PIC X(10).
       01  WS-NAME         PIC X(200).
       01  WS-COUNT-TEXT   PIC X(10).
       01  WS-COUNT        PIC 9(9) VALUE 100000.
       01  WS-OPS-TEXT     PIC X(10).
       01  WS-OPS          PIC 9(9) VALUE 0.
       01  WS-MARK-TEXT    PIC X(10).
       01  WS-MARK         PIC X VALUE "x".
       01  WS-COMMITS      PIC X VALUE "Y".
       01  WS-ST           PIC XX.
       01  WS-I            PIC 9(9) VALUE 0.
       01  WS-N            PIC 9(9) VALUE 0.
       01  WS-SEED         PIC 9(18) VALUE 1.
       01  WS-DONE         PIC 9(9) VALUE 0.
       PROCEDURE DIVISION.
           ACCEPT WS-MODE FROM ARGUMENT-VALUE
           ACCEPT WS-NAME FROM ARGUMENT-VALUE
           ACCEPT WS-COUNT-TEXT FROM ARGUMENT-VALUE
           IF WS-COUNT-TEXT NOT = SPACES
              MOVE FUNCTION NUMVAL(WS-COUNT-TEXT) TO WS-COUNT
           END-IF
           ACCEPT WS-OPS-TEXT FROM ARGUMENT-VALUE
           MOVE WS-COUNT TO WS-OPS
           IF WS-OPS-TEXT NOT = SPACES
              MOVE FUNCTION NUMVAL(WS-OPS-TEXT) TO WS-OPS
           END-IF
           ACCEPT WS-MARK-TEXT FROM ARGUMENT-VALUE
           IF WS-MARK-TEXT NOT = SPACES
              MOVE WS-MARK-TEXT(1:1) TO WS-MARK
           END-IF
           EVALUATE WS-MODE
             WHEN "write"   PERFORM DO-WRITE
             WHEN "read"    PERFORM DO-READ
             WHEN "scan"    PERFORM DO-SCAN
             WHEN "rewrite" PERFORM DO-REWRITE
             WHEN "rewrite1" MOVE "N" TO WS-COMMITS
                            PERFORM DO-REWRITE
             WHEN OTHER     DISPLAY "unknown mode " WS-MODE
                            MOVE 2 TO RETURN-CODE
                            STOP RUN
           END-EVALUATE
           DISPLAY WS-MODE " " WS-DONE
           STOP RUN.
       NEXT-KEY.
           COMPUTE WS-SEED = FUNCTION MOD(WS-SEED * 48271, 2147483647)
           COMPUTE WS-N = FUNCTION MOD(WS-SEED, WS-COUNT).
       FAILED.
           DISPLAY WS-MODE " status " WS-ST
           MOVE 1 TO RETURN-CODE
           STOP RUN.
       DO-WRITE.
           OPEN OUTPUT BIG
           PERFORM VARYING WS-I FROM 0 BY 1 UNTIL WS-I >= WS-COUNT
              MOVE ALL "r" TO BIG-REC
              COMPUTE BIG-KEY = WS-I * 7
              COMPUTE BIG-ALT = FUNCTION MOD(WS-I, 1000)
              WRITE BIG-REC
              IF WS-ST NOT = "00" AND WS-ST NOT = "02"
                 PERFORM FAILED
              END-IF
              ADD 1 TO WS-DONE
              IF FUNCTION MOD(WS-DONE, 1000) = 0
                 COMMIT
              END-IF
           END-PERFORM
           CLOSE BIG.
       DO-READ.
           OPEN INPUT BIG
           PERFORM WS-OPS TIMES
              PERFORM NEXT-KEY
              COMPUTE BIG-KEY = WS-N * 7
              READ BIG KEY IS BIG-KEY
              IF WS-ST NOT = "00"
                 PERFORM FAILED
              END-IF
              ADD 1 TO WS-DONE
           END-PERFORM
           CLOSE BIG.
       DO-SCAN.
           OPEN INPUT BIG
           MOVE 0 TO BIG-KEY
           START BIG KEY >= BIG-KEY
           PERFORM UNTIL WS-ST NOT = "00" OR WS-DONE >= WS-OPS
              READ BIG NEXT RECORD
              IF WS-ST = "00"
                 ADD 1 TO WS-DONE
              END-IF
           END-PERFORM
           CLOSE BIG.
       DO-REWRITE.
           OPEN I-O BIG
           PERFORM WS-OPS TIMES
              PERFORM NEXT-KEY
              COMPUTE BIG-KEY = WS-N * 7
              READ BIG KEY IS BIG-KEY
              IF WS-ST NOT = "00"
                 PERFORM FAILED
              END-IF
              MOVE WS-MARK TO BIG-REST(79:1)
              REWRITE BIG-REC
              IF WS-ST NOT = "00" AND WS-ST NOT = "02"
                 PERFORM FAILED
              END-IF
              ADD 1 TO WS-DONE
              IF WS-COMMITS = "Y" AND FUNCTION MOD(WS-DONE, 1000) = 0
                 COMMIT
              END-IF
           END-PERFORM
           CLOSE BIG.
