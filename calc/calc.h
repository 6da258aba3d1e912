// The calculator core: the program-wide state, the text of the five value
// fields, and the recalculation. Every routine that talks to the dialog takes
// its handle only and reaches it through the services of windows.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ids.h"
#include "windows.h"
#include "xreal.h"

// CalcState: the program-wide calculator state, all zero at start.
extern xreal future;   // Future Value
extern xreal present;  // Present Value
extern xreal irate;    // Rate, percent per period
extern xreal payment;  // Payment per period
extern int16_t term;         // Term, periods
extern int16_t AutoDiv;      // "/ 12": an entered rate is divided by 12
extern int16_t AutoMult;     // "* 12": an entered term is multiplied by 12
extern int16_t ID_Focus;     // the value field that last had the focus, 0 until one has
extern int16_t AutoCalc;     // "Auto Recalc"
extern int16_t PayBegin;     // "Payments at Start of Period": the solves pay in advance
extern int16_t DecComma;     // "Decimal Comma": the fields read and write a decimal comma
extern int16_t Compound;     // times a year the rate converter's annual rate is compounded, 0 continuously
extern int16_t PerYear;      // payments a year: the rate converter's, and a By year row's periods
extern char buf[256];        // the one text buffer between fields, settings and values
extern char statusresult[512];  // the status line's first part: the last solve's answer, or why none
extern char statusread[384];   // its second part: what the last field read left unread

// Puts CalcState back to its start: everything zero, but for 12
// compoundings and 12 payments a year.
void resetstate(void);

// --- The decimal comma ---------------------------------------------------------

// Whether the C library's decimal point, in the locale the program runs
// under, is a comma: what Decimal Comma follows until the user sets it.
int localecomma(void);
// A field's text written with a decimal comma, in the form the readers take:
// the comma after the whole digits becomes the point, a point between them
// that parts groups of three ("1.234,56", "320.000") is left out, and any
// other point there ends the text ("12.5" gives "12"). When from is given,
// it gets where each character of the result stands in text.
std::string commaform(const char *text, std::vector<int> *from = nullptr);
// Reads a field's text as Term does (Reading 1) and as Rate and the amounts
// do (Reading 2), in the comma form under DecComma; with dollar, past one
// "$" after the leading white space. *used: how much of text was read, 0
// when no number was. *wide, when given: the number before its rounding to
// double, which tells a text beyond the largest double.
int32_t fieldint(const char *text, int *used);
xreal fieldreal(const char *text, int dollar, int *used, xreal *wide = nullptr);
// Under DecComma, a written number's point becomes a comma.
void commatext(char *text);
// A written number without the zeros that end its places, nor its point
// (or comma) when no place is left: "1.50" is "1.5", "2.0" is "2". A
// number without a point keeps its digits.
void trimplaces(char *text);
// A value as its field shows it: "%i", "%.4Lf%%" or "$%.2Lf", with a
// decimal comma under DecComma. At most 50 characters and a NUL.
void termtext(char *out, int16_t value);
void ratetext(char *out, xreal value);
void amounttext(char *out, xreal value);
// Shows the decimal mark in use: the character the keypad's decimal key
// types in the fields.
void commaout(HWND hDlg);

// Write a value into its field, as termtext and its siblings write it.
void termout(HWND hDlg);
void rateout(HWND hDlg);
void presentout(HWND hDlg);
void paymentout(HWND hDlg);
void futureout(HWND hDlg);

// Read a field into its value: the term keeps its low 16 bits and is not
// negative, the rate is not negative and has four places, amounts two; an
// amount's text may start with "$", as the fields write it.
void termin(HWND hDlg);
void ratein(HWND hDlg);
void presentin(HWND hDlg);
void paymentin(HWND hDlg);
void futurein(HWND hDlg);

// Solves for the value chosen in "Solve For", writes its field and tells
// the answer, or why there is none, on the status line; nothing when no
// choice is checked. With PayBegin the payments fall at the start of each
// period.
void docalc(HWND hDlg);

// Shows when payments fall: "Begin" under Payment and in the Payment
// field's description while PayBegin.
void beginout(HWND hDlg);

// The status line below the notes, one short line: what the last solve
// gave (statusout) and then a note on the last field read (statusnote).
// Each replaces its own part of the line; "" clears it. The line is set
// only when it changes, but for an answer, which a screen reader hears
// again each time.
void statusout(HWND hDlg, const char *text);
void statusnote(HWND hDlg, const char *text);
// Notes that the term wanted, beyond what 16 bits hold, became `term`.
void termnote(HWND hDlg, long wanted);
// Notes that the control refused an edit that would not fit it.
void refusednote(HWND hDlg, int id);
