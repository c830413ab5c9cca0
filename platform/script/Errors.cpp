#include "platform/script/Errors.h"

namespace script {

QString errorText(int number)
{
    switch (number) {
    case errc::InvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case errc::Overflow: return QStringLiteral("Overflow");
    case errc::OutOfMemory:
    case errc::CompileOutOfMemory: return QStringLiteral("Out of memory");
    case errc::SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case errc::ArrayFixed: return QStringLiteral("This array is fixed or temporarily locked");
    case errc::DivisionByZero: return QStringLiteral("Division by zero");
    case errc::TypeMismatch: return QStringLiteral("Type mismatch");
    case errc::OutOfStack: return QStringLiteral("Out of stack space");
    case errc::InternalError: return QStringLiteral("Internal error");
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
    default: return QStringLiteral("Unknown runtime error");
    }
}

QString compileErrorSource() { return QStringLiteral("VBScript compilation error"); }
QString runtimeErrorSource() { return QStringLiteral("VBScript runtime error"); }

RuntimeError::RuntimeError(int number, const QString &name)
{
    error_.number = number;
    error_.scode = scodeOf(number);
    error_.description = name.isEmpty() ? errorText(number) : QStringLiteral("%1: '%2'").arg(errorText(number), name);
    error_.source = runtimeErrorSource();
}

RuntimeError::RuntimeError(qint32 number, com::HResult scode, QString description, QString source)
{
    error_.number = number;
    error_.scode = scode;
    error_.description = std::move(description);
    error_.source = std::move(source);
}

const char *RuntimeError::what() const noexcept
{
    what_ = error_.description.toUtf8();
    return what_.constData();
}

CompileError::CompileError(int number, int line, int column, QString description)
{
    error_.number = number;
    error_.scode = scodeOf(number);
    error_.description = description.isEmpty() ? errorText(number) : std::move(description);
    error_.source = compileErrorSource();
    error_.line = line;
    error_.column = column;
}

const char *CompileError::what() const noexcept
{
    what_ = error_.description.toUtf8();
    return what_.constData();
}

} // namespace script
