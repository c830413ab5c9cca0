/*
 * Turns VBScript error numbers into their standard texts and the system's result codes into the
 * language's numbers, and builds the error records that the two exception types carry. The
 * constructors of RuntimeError and CompileError fill a ScriptError: its code comes from scodeOf,
 * its text from errorText unless a text is given, and its source from one of the two fixed source
 * strings. The Err object's Raise uses errorOfResult and errorText in the same way to pick the
 * number and the default text for what a script raises. Each what() gives that record's
 * description as UTF-8.
 */
#include "platform/script/Errors.h"

namespace script {

// A single switch maps the number to its text. Both errc constants and bare numbers serve as case
// labels, so a new case must not repeat a value already listed: a repeated label does not compile.
QString errorText(int number)
{
    switch (number) {
    case errc::InvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case errc::Overflow: return QStringLiteral("Overflow");
    // Two numbers share this text: 7 at run time and 1001 for the parser.
    case errc::OutOfMemory:
    case errc::CompileOutOfMemory: return QStringLiteral("Out of memory");
    case errc::SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case errc::ArrayFixed: return QStringLiteral("This array is fixed or temporarily locked");
    case errc::DivisionByZero: return QStringLiteral("Division by zero");
    case errc::TypeMismatch: return QStringLiteral("Type mismatch");
    case errc::OutOfStack: return QStringLiteral("Out of stack space");
    case errc::InternalError: return QStringLiteral("Internal error");
    // Numbers with no errc name still get their standard text here, so that Err.Raise 53 with no
    // description reads "File not found".
    case 3: return QStringLiteral("Return without GoSub");
    case 14: return QStringLiteral("Out of string space");
    case 17: return QStringLiteral("Can't perform requested operation");
    case 35: return QStringLiteral("Sub or Function not defined");
    case 48: return QStringLiteral("Error in loading DLL");
    case 52: return QStringLiteral("Bad file name or number");
    case 53: return QStringLiteral("File not found");
    case 54: return QStringLiteral("Bad file mode");
    case 55: return QStringLiteral("File already open");
    case 57: return QStringLiteral("Device I/O error");
    case 58: return QStringLiteral("File already exists");
    case 61: return QStringLiteral("Disk full");
    case 62: return QStringLiteral("Input past end of file");
    case 67: return QStringLiteral("Too many files");
    case 68: return QStringLiteral("Device unavailable");
    case 70: return QStringLiteral("Permission denied");
    case 71: return QStringLiteral("Disk not ready");
    case 74: return QStringLiteral("Can't rename with different drive");
    case 75: return QStringLiteral("Path/File access error");
    case 76: return QStringLiteral("Path not found");
    case errc::ForLoopNotInitialized: return QStringLiteral("For loop not initialized");
    case 93: return QStringLiteral("Invalid pattern string");
    case 322: return QStringLiteral("Can't create necessary temporary file");
    case 430: return QStringLiteral("Class doesn't support Automation");
    case 432: return QStringLiteral("File name or class name not found during Automation operation");
    case 440: return QStringLiteral("Automation error");
    case 446: return QStringLiteral("Object doesn't support named arguments");
    case 447: return QStringLiteral("Object doesn't support current locale setting");
    case 448: return QStringLiteral("Named argument not found");
    case 453: return QStringLiteral("Specified DLL function not found");
    case 455: return QStringLiteral("Code resource lock error");
    case 457: return QStringLiteral("This key is already associated with an element of this collection");
    case errc::UnsupportedType: return QStringLiteral("Variable uses an Automation type not supported in VBScript");
    case 462: return QStringLiteral("The remote server machine does not exist or is unavailable");
    case 481: return QStringLiteral("Invalid picture");
    case 502: return QStringLiteral("Object not safe for scripting");
    case 503: return QStringLiteral("Object not safe for initializing");
    case 504: return QStringLiteral("Object not safe for creating");
    case 507: return QStringLiteral("An exception occurred");
    case 1003: return QStringLiteral("Expected ':'");
    case 1007: return QStringLiteral("Expected ']'");
    case 1028: return QStringLiteral("Expected 'While', 'Until' or end of statement");
    case 1034: return QStringLiteral("Unterminated comment");
    case 1037: return QStringLiteral("Invalid use of 'Me' keyword");
    case 1038: return QStringLiteral("'loop' without 'do'");
    case 1040: return QStringLiteral("Invalid 'for' loop control variable");
    case 1042: return QStringLiteral("Must be first statement on the line");
    case 1043: return QStringLiteral("Cannot assign to non-ByVal argument");
    case 1055: return QStringLiteral("Unexpected 'Next'");
    case errc::RegExpObjectExpected: return QStringLiteral("Regular Expression object expected");
    case errc::RegExpSyntax: return QStringLiteral("Syntax error in regular expression");
    case 5018: return QStringLiteral("Unexpected quantifier");
    case 5019: return QStringLiteral("Expected ']' in regular expression");
    case 5020: return QStringLiteral("Expected ')' in regular expression");
    case 5021: return QStringLiteral("Invalid range in character set");
    case 32811: return QStringLiteral("Element not found");
    case 32812: return QStringLiteral("The specified date is not available in the current locale's calendar");
    case errc::ObjectNotSet: return QStringLiteral("Object variable not set");
    case errc::InvalidUseOfNull: return QStringLiteral("Invalid use of Null");
    case errc::ObjectRequired: return QStringLiteral("Object required");
    case errc::CannotCreateObject: return QStringLiteral("ActiveX component can't create object");
    case errc::NoSuchMember: return QStringLiteral("Object doesn't support this property or method");
    case errc::NotSupported: return QStringLiteral("Object doesn't support this action");
    case errc::ArgumentNotOptional: return QStringLiteral("Argument not optional");
    case errc::WrongArgumentCount: return QStringLiteral("Wrong number of arguments or invalid property assignment");
    case errc::NotACollection: return QStringLiteral("Object not a collection");
    case errc::VariableUndefined: return QStringLiteral("Variable is undefined");
    case errc::IllegalAssignment: return QStringLiteral("Illegal assignment");
    case errc::InvalidReference: return QStringLiteral("Invalid or unqualified reference");
    case errc::ClassNotDefined: return QStringLiteral("Class not defined");
    case errc::SyntaxError: return QStringLiteral("Syntax error");
    case errc::ExpectedLParen: return QStringLiteral("Expected '('");
    case errc::ExpectedRParen: return QStringLiteral("Expected ')'");
    case errc::ExpectedIdentifier: return QStringLiteral("Expected identifier");
    case errc::ExpectedEquals: return QStringLiteral("Expected '='");
    case errc::ExpectedIf: return QStringLiteral("Expected 'If'");
    case errc::ExpectedTo: return QStringLiteral("Expected 'To'");
    case errc::ExpectedEnd: return QStringLiteral("Expected 'End'");
    case errc::ExpectedFunction: return QStringLiteral("Expected 'Function'");
    case errc::ExpectedSub: return QStringLiteral("Expected 'Sub'");
    case errc::ExpectedThen: return QStringLiteral("Expected 'Then'");
    case errc::ExpectedWend: return QStringLiteral("Expected 'Wend'");
    case errc::ExpectedLoop: return QStringLiteral("Expected 'Loop'");
    case errc::ExpectedNext: return QStringLiteral("Expected 'Next'");
    case errc::ExpectedCase: return QStringLiteral("Expected 'Case'");
    case errc::ExpectedSelect: return QStringLiteral("Expected 'Select'");
    case errc::ExpectedExpression: return QStringLiteral("Expected expression");
    case errc::ExpectedStatement: return QStringLiteral("Expected statement");
    case errc::ExpectedEndOfStatement: return QStringLiteral("Expected end of statement");
    case errc::ExpectedInteger: return QStringLiteral("Expected integer constant");
    case errc::ExpectedWhileUntil: return QStringLiteral("Expected 'While' or 'Until'");
    case errc::ExpectedWith: return QStringLiteral("Expected 'With'");
    case errc::IdentifierTooLong: return QStringLiteral("Identifier too long");
    case errc::InvalidNumber: return QStringLiteral("Invalid number");
    case errc::InvalidCharacter: return QStringLiteral("Invalid character");
    case errc::UnterminatedString: return QStringLiteral("Unterminated string constant");
    case errc::InvalidExit: return QStringLiteral("Invalid 'exit' statement");
    case errc::NameRedefined: return QStringLiteral("Name redefined");
    case errc::ParenthesesOnSubCall: return QStringLiteral("Cannot use parentheses when calling a Sub");
    case errc::ExpectedLiteral: return QStringLiteral("Expected literal constant");
    case errc::ExpectedIn: return QStringLiteral("Expected 'In'");
    case errc::ExpectedClass: return QStringLiteral("Expected 'Class'");
    case errc::MustBeInsideClass: return QStringLiteral("Must be defined inside a Class");
    case errc::ExpectedLetSetGet: return QStringLiteral("Expected Let or Set or Get in property declaration");
    case errc::ExpectedProperty: return QStringLiteral("Expected 'Property'");
    case errc::InconsistentPropertyArguments:
        return QStringLiteral("The Property Get, Let and Set of one property must take the same arguments");
    case errc::MultipleDefaults: return QStringLiteral("Cannot have multiple default property/method in a Class");
    case errc::InitializeTerminateArguments: return QStringLiteral("Class initialize or terminate do not have arguments");
    case errc::PropertyNeedsArgument: return QStringLiteral("Property Set or Let must have at least one argument");
    case errc::DefaultPlacement:
        return QStringLiteral("'Default' can be specified only on 'Property' or 'Function' or 'Sub'");
    case errc::DefaultNeedsPublic: return QStringLiteral("'Default' must come with 'Public'");
    case errc::DefaultOnlyOnGet: return QStringLiteral("'Default' is allowed only on a Property Get");
    // Anything not listed falls here, including 0 and negative numbers. For example, Err.Raise
    // &H80004005 gets 0 from errorOfResult, keeps its negative number, and lands here for its
    // text.
    default: return QStringLiteral("Unknown runtime error");
    }
}

// The code is switched on as quint32 so that the case labels, which are above the signed range,
// compare as unsigned values. Several codes share one number, such as the class and server
// failures that all give 429. A code with no entry, including any success code, gives 0, which
// tells the caller to keep the code itself as the number. For example, 0x8007000E gives 7, whose
// text is "Out of memory".
int errorOfResult(com::HResult code)
{
    switch (quint32(code)) {
    case 0x80004001: return 445; // E_NOTIMPL
    case 0x80004002: return 430; // E_NOINTERFACE
    case 0x80020001: return 458; // DISP_E_UNKNOWNINTERFACE
    case 0x80020003: return 438; // DISP_E_MEMBERNOTFOUND
    case 0x80020004: return 448; // DISP_E_PARAMNOTFOUND
    case 0x80020005: return 13;  // DISP_E_TYPEMISMATCH
    case 0x80020006: return 438; // DISP_E_UNKNOWNNAME
    case 0x80020007: return 446; // DISP_E_NONAMEDARGS
    case 0x80020008: return 458; // DISP_E_BADVARTYPE
    case 0x8002000A: return 6;   // DISP_E_OVERFLOW
    case 0x8002000B: return 9;   // DISP_E_BADINDEX
    case 0x8002000C: return 447; // DISP_E_UNKNOWNLCID
    case 0x8002000D: return 10;  // DISP_E_ARRAYISLOCKED
    case 0x8002000E: return 450; // DISP_E_BADPARAMCOUNT
    case 0x8002000F: return 449; // DISP_E_PARAMNOTOPTIONAL
    case 0x80020011: return 451; // DISP_E_NOTACOLLECTION
    case 0x80020012: return 11;  // DISP_E_DIVBYZERO
    case 0x8002802F: return 453; // TYPE_E_DLLFUNCTIONNOTFOUND
    case 0x80028CA0: return 13;  // TYPE_E_TYPEMISMATCH
    case 0x8002802C: return 9;   // TYPE_E_OUTOFBOUNDS
    case 0x80028CA2: return 57;  // TYPE_E_IOERROR
    case 0x80028CA3: return 322; // TYPE_E_CANTCREATETMPFILE
    case 0x80030002: return 432; // STG_E_FILENOTFOUND
    case 0x80030003: return 76;  // STG_E_PATHNOTFOUND
    case 0x80030004: return 67;  // STG_E_TOOMANYOPENFILES
    case 0x80030005: return 70;  // STG_E_ACCESSDENIED
    case 0x80030008: return 7;   // STG_E_INSUFFICIENTMEMORY
    case 0x80030012: return 67;  // STG_E_NOMOREFILES
    case 0x80030013: return 70;  // STG_E_DISKISWRITEPROTECTED
    case 0x8003001D: return 57;  // STG_E_WRITEFAULT
    case 0x8003001E: return 57;  // STG_E_READFAULT
    case 0x80030020: return 75;  // STG_E_SHAREVIOLATION
    case 0x80030021: return 70;  // STG_E_LOCKVIOLATION
    case 0x80030050: return 58;  // STG_E_FILEALREADYEXISTS
    case 0x80030070: return 61;  // STG_E_MEDIUMFULL
    case 0x800300FC: return 53;  // STG_E_INVALIDNAME
    case 0x80030100: return 70;  // STG_E_INUSE
    case 0x80030101: return 70;  // STG_E_NOTCURRENT
    case 0x80030103: return 57;  // STG_E_CANTSAVE
    case 0x80040154: return 429; // REGDB_E_CLASSNOTREG
    case 0x800401E3: return 429; // MK_E_UNAVAILABLE
    case 0x800401E6: return 432; // MK_E_INVALIDEXTENSION
    case 0x800401EA: return 432; // MK_E_CANTOPENFILE
    case 0x800401F3: return 429; // CO_E_CLASSSTRING
    case 0x800401F5: return 429; // CO_E_APPNOTFOUND
    case 0x800401FE: return 429; // CO_E_APPDIDNTREG
    case 0x80070005: return 70;  // E_ACCESSDENIED
    case 0x8007000E: return 7;   // E_OUTOFMEMORY
    case 0x80070057: return 5;   // E_INVALIDARG
    case 0x800706BA: return 462; // RPC_S_SERVER_UNAVAILABLE
    case 0x80080005: return 429; // CO_E_SERVER_EXEC_FAILURE
    default: return 0;
    }
}

QString compileErrorSource() { return QStringLiteral("Microsoft VBScript compilation error"); }
QString runtimeErrorSource() { return QStringLiteral("Microsoft VBScript runtime error"); }

// The code keeps only the low 16 bits of the number, so 13 becomes 0x800A000D. With the name "x"
// the description is "Type mismatch: 'x'". Because arg takes both strings in one call, a "%1" or
// "%2" inside the name is not replaced again. Line and column stay 0 until some statement sets
// them and marks the error positioned.
RuntimeError::RuntimeError(int number, const QString &name)
{
    error_.number = number;
    error_.scode = scodeOf(number);
    error_.description = name.isEmpty() ? errorText(number) : QStringLiteral("%1: '%2'").arg(errorText(number), name);
    error_.source = runtimeErrorSource();
}

// Nothing here is derived or checked, so the number, the code and the texts may disagree with
// scodeOf and errorText. Err.Raise and a failed call rely on this to keep a system code as it is.
// When compile turns a CompileError into one of these, the parser's line and column are not copied
// across.
RuntimeError::RuntimeError(qint32 number, com::HResult scode, QString description, QString source)
{
    error_.number = number;
    error_.scode = scode;
    error_.description = std::move(description);
    error_.source = std::move(source);
}

// Each call encodes the description again into what_. The returned pointer stays valid until the
// next call to what() on the same object, or until the object is destroyed.
const char *RuntimeError::what() const noexcept
{
    what_ = error_.description.toUtf8();
    return what_.constData();
}

// Unlike RuntimeError, the position is known when the error is made and is stored as given. An
// empty description falls back to the standard text, so CompileError(1025, 3, 10) reads "Expected
// end of statement".
CompileError::CompileError(int number, int line, int column, QString description)
{
    error_.number = number;
    error_.scode = scodeOf(number);
    error_.description = description.isEmpty() ? errorText(number) : std::move(description);
    error_.source = compileErrorSource();
    error_.line = line;
    error_.column = column;
}

// This works the same way as RuntimeError::what: the pointer lasts until the next call or until
// the error is destroyed.
const char *CompileError::what() const noexcept
{
    what_ = error_.description.toUtf8();
    return what_.constData();
}

} // namespace script
