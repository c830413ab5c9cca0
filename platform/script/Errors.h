// The errors of the script language: VBScript's error numbers and texts, the error record a parse
// or a run reports to its host, and the exceptions that carry an error to the place that handles it.
#pragma once

#include "platform/com/HResult.h"

#include <QString>

#include <exception>

namespace script {

// VBScript's numbers for the errors this interpreter raises.
namespace errc {
// Run time.
constexpr int InvalidCall = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int ArrayFixed = 10;
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;
constexpr int OutOfStack = 28;
constexpr int InternalError = 51;
constexpr int ObjectNotSet = 91;
constexpr int ForLoopNotInitialized = 92;
constexpr int InvalidUseOfNull = 94;
constexpr int ObjectRequired = 424;
constexpr int CannotCreateObject = 429;
constexpr int NoSuchMember = 438;
constexpr int NotSupported = 445;
constexpr int ArgumentNotOptional = 449;
constexpr int WrongArgumentCount = 450;
constexpr int NotACollection = 451;
constexpr int UnsupportedType = 458;
constexpr int VariableUndefined = 500;
constexpr int IllegalAssignment = 501;
constexpr int InvalidReference = 505;
constexpr int ClassNotDefined = 506;
constexpr int RegExpObjectExpected = 5016;
constexpr int RegExpSyntax = 5017;
// Compilation.
constexpr int CompileOutOfMemory = 1001;
constexpr int SyntaxError = 1002;
constexpr int ExpectedLParen = 1005;
constexpr int ExpectedRParen = 1006;
constexpr int ExpectedIdentifier = 1010;
constexpr int ExpectedEquals = 1011;
constexpr int ExpectedIf = 1012;
constexpr int ExpectedTo = 1013;
constexpr int ExpectedEnd = 1014;
constexpr int ExpectedFunction = 1015;
constexpr int ExpectedSub = 1016;
constexpr int ExpectedThen = 1017;
constexpr int ExpectedWend = 1018;
constexpr int ExpectedLoop = 1019;
constexpr int ExpectedNext = 1020;
constexpr int ExpectedCase = 1021;
constexpr int ExpectedSelect = 1022;
constexpr int ExpectedExpression = 1023;
constexpr int ExpectedStatement = 1024;
constexpr int ExpectedEndOfStatement = 1025;
constexpr int ExpectedInteger = 1026;
constexpr int ExpectedWhileUntil = 1027;
constexpr int ExpectedWith = 1029;
constexpr int IdentifierTooLong = 1030;
constexpr int InvalidNumber = 1031;
constexpr int InvalidCharacter = 1032;
constexpr int UnterminatedString = 1033;
constexpr int InvalidExit = 1039;
constexpr int NameRedefined = 1041;
constexpr int ParenthesesOnSubCall = 1044;
constexpr int ExpectedLiteral = 1045;
constexpr int ExpectedIn = 1046;
constexpr int ExpectedClass = 1047;
constexpr int MustBeInsideClass = 1048;
constexpr int ExpectedLetSetGet = 1049;
constexpr int ExpectedProperty = 1050;
constexpr int InconsistentPropertyArguments = 1051;
constexpr int MultipleDefaults = 1052;
constexpr int InitializeTerminateArguments = 1053;
constexpr int PropertyNeedsArgument = 1054;
constexpr int DefaultPlacement = 1056;
constexpr int DefaultNeedsPublic = 1057;
constexpr int DefaultOnlyOnGet = 1058;
} // namespace errc

// VBScript's text for an error number ("Type mismatch"); "Unknown runtime error" for others.
QString errorText(int number);

// The language's error number that VBScript shows for a result code of the system's own
// (E_OUTOFMEMORY is 7 "Out of memory"); 0 for a code it has none for.
int errorOfResult(com::HResult code);

// The result code of a VBScript error number (0x800A0000 | number).
constexpr com::HResult scodeOf(int number) { return com::HResult(0x800A0000u | quint32(number & 0xFFFF)); }

// What a failed parse or run reports to the host.
struct ScriptError {
    qint32 number = 0;      // as Err.Number gives it: VBScript's number, or the code of a failed call
    com::HResult scode = 0; // the result code
    QString description;
    QString source;
    int line = 0;       // counted from 0 from the start of the text (plus the host's starting line)
    int column = 0;     // counted from 0
    QString sourceLine; // the text of that line

    // The 16-bit error code: VBScript's number for the language's own errors.
    quint16 code() const { return quint16(quint32(scode) & 0xFFFF); }
};

// The source texts of the two kinds of error.
QString compileErrorSource();
QString runtimeErrorSource();

// A run-time error on its way to an On Error Resume Next or out of the script.
class RuntimeError : public std::exception {
public:
    // A VBScript error; without a description its standard text, with `name` appended as
    // "Type mismatch: 'name'".
    explicit RuntimeError(int number, const QString &name = {});
    // An error whose number, code and texts are given whole (Err.Raise, a failed call).
    RuntimeError(qint32 number, com::HResult scode, QString description, QString source);

    const ScriptError &error() const { return error_; }
    ScriptError &error() { return error_; }
    // Whether the line and column have been set (by the innermost statement that saw it).
    bool positioned = false;
    const char *what() const noexcept override;

private:
    ScriptError error_;
    mutable QByteArray what_;
};

// A parse error: nothing of the text runs.
class CompileError : public std::exception {
public:
    CompileError(int number, int line, int column, QString description = {});

    const ScriptError &error() const { return error_; }
    ScriptError &error() { return error_; }
    const char *what() const noexcept override;

private:
    ScriptError error_;
    mutable QByteArray what_;
};

} // namespace script
