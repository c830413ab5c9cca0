// The report control's HTTP client: one object per transfer, made on the stack by the member that
// needs it. Every failure ends in a result code with a text; the members turn it into FALSE or an
// empty text and show nothing. A transfer that outlasts its deadline ends as TimedOut, one whose
// reply outgrows the cap as TooLarge; the window keeps answering meanwhile.
#pragma once

#include <QByteArray>
#include <QString>

namespace vorlyn {

class CQelInternet {
public:
    enum ResultCode : int {
        Successful = 0,
        InvalidUrl = 1,
        InvalidParameter = 2,
        ConnectionFailed = 3,
        TimedOut = 4,
        NotFound = 5,
        NotAuthorized = 6,
        DiskFileError = 7,
        // The reply is longer than a transfer may bring (net::kMaxReplyBytes).
        TooLarge = 8,
        // A file that cannot be written gives this plus the cause of the file error.
        FileErrorBase = 100,
    };
    // The causes a file error adds to FileErrorBase, as the class library numbers them.
    enum FileErrorCause : int { GenericFileError = 1, BadPath = 3, AccessDenied = 5 };

    // "Successful", "Not found", ...; "CQelInternet error <code>" for a code without a text.
    static QString ResultText(int code);
    // Trimmed; an address without ":" is made an http address ("http:" before one beginning with
    // "/", else "http://").
    static QString NormalizeAddress(const QString &address);

    // Read the body into text. Each block of at most 1023 bytes ends at its first zero byte; the
    // bytes are the reply's charset (UTF-8 when it says so, else GBK).
    bool GetUrlText(const QString &address, QString &text, int &code, QString &message);
    // Writes the body to the file (created or truncated) once the reply is known to be good.
    bool GetUrlToFile(const QString &address, const QString &fileName, int &code, QString &message);
    // POSTs the form data (GBK, application/x-www-form-urlencoded) and reads the reply as text.
    bool PostForm(const QString &address, const QString &formData, QString &reply, int &code, QString &message);
    bool PostFormToFile(const QString &address, const QString &formData, const QString &fileName, int &code,
                        QString &message);
    // PUTs the local file to the host (which may carry ":port" and "user:password@") under
    // hostFileName. Code 2 when the local file cannot be read: nothing is sent.
    bool PutFile(const QString &localFile, const QString &host, const QString &hostFileName, int &code,
                 QString &message);
    // The body as one block: the blocks of the download joined in order.
    bool GetUrlChunks(const QString &address, QByteArray &data, int &code, QString &message);

    // Nothing in the control sets these; a transfer then carries only its Accept header.
    bool m_bUseCache = false;   // FALSE: a GET of text asks for a fresh copy
    bool m_bWriteCache = false;
    QString m_strProxyAuthScheme; // proxy credentials are sent only when it is "basic"
    QString m_strProxyUser;
    QString m_strProxyPassword;
    QString m_strServerUser;
    QString m_strServerPassword;
    QString m_strUserAgent = QStringLiteral("Vorlyn");
};

} // namespace vorlyn
