#pragma once
// The program's two streams and the name it signs its messages with
// ("painter: cannot write a.png: ..."), shared by every way of running and by
// the web service's log so that their output never interleaves.

#include <QString>
#include <QTextStream>

#include <string>

namespace painter {

// Standard error and standard output, for messages built piece by piece on
// one thread; end each message with Qt::endl.
QTextStream& err();
QTextStream& out();

// The name messages begin with: the application's name.
QString programName();

// One line on standard error, written in one piece so that lines from several
// threads never mix; a newline is added.
void errorLine(const std::string& line);

// "painter: <message>" on standard error, as one line.
void report(const QString& message);

}  // namespace painter
