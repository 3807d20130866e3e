// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Text that a page, a server or a list decided, made fit to put in front of a person: a line on
// a terminal, a status panel, a list entry, a message box. Only for showing: what goes to a
// server is never passed through it. Pure functions; any thread.

/**
 * Whether c is a control character (below U+0020, U+007F-U+009F: U+009B starts a terminal escape
 * as ESC [ does) or a bidirectional formatting character (U+061C, U+200E-U+200F, U+202A-U+202E,
 * U+2066-U+2069), which reorders the text after it: "invoice", U+202E, "fdp.exe" reads as
 * "invoiceexe.pdf".
 */
bool isControlOrBidiMark(QChar c);

/**
 * text with each character of isControlOrBidiMark as "_" and the password of each URL in it as
 * "***" ("http://user:***@host/..."); the rest as it was.
 */
QString shownText(const QString &text);
