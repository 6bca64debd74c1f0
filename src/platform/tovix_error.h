#pragma once

#include <QString>
#include <exception>

// A failing step throws this; the handler that owns the step catches it and shows the box its
// window uses ("Error No : " + number + description).
struct TovixError : std::exception
{
    int number = 0;
    QString description;

    TovixError(int n, QString d) : number(n), description(std::move(d)) {}
    const char* what() const noexcept override { return "TovixError"; }
};

// Error numbers used across the program. Each is part of the message an operator sees ("Error
// No : 53"), so a number keeps its meaning: one number per kind of failure, never reused.
namespace ErrorNo {
constexpr int Overflow = 6;
constexpr int NoImage = 10;        // the camera has no image to save
constexpr int TypeMismatch = 13;
constexpr int FileNotFound = 53;
constexpr int PermissionDenied = 70; // this user may not open the device (the serial port)
constexpr int FileAlreadyExists = 58;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int InvalidPicture = 481;
constexpr int PrinterError = 482;   // no printer, or the print system refused the job
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022; // a second row with the same unique value
constexpr int EmptyRequired = 3315; // a value a row cannot be stored without is empty (its number)
constexpr int DatabaseFailure = -2147467259;
constexpr int InvalidPortNumber = 8002;
constexpr int PortAlreadyOpen = 8005;
constexpr int SetCommStateFailed = 8015; // the device refused a line setting (the baud rate)
constexpr int PortNotOpen = 8018;
}
