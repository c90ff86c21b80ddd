// The named front end of the library's file logging. Nothing in the applet creates one; the log
// routing only needs to hand a line to one when a caller supplies it.
#pragma once

namespace kelvo {

class AbstractLogger {
  public:
    virtual ~AbstractLogger() = default;
};

class Logger : public AbstractLogger {
  public:
    // Writes one line: level, two context texts (null reads as empty), a wide-printf format and
    // its arguments.
    virtual void logW(int level, const wchar_t* s1, const wchar_t* s2, const wchar_t* format,
                      ...) = 0;
};

}  // namespace kelvo
