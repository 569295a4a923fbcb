// Creating a raw queue through CUPS's administration requests, on the
// default connection (CUPS_SERVER and client.conf), as lpadmin would.

#include "QueueSetup.h"

#include <cups/cups.h>

namespace printkit {

namespace {

// Owns an IPP response.
struct Response {
    ipp_t* ipp;
    ~Response() { ippDelete(ipp); }
};

// A request for the queue `name` with the user's name.
ipp_t* queueRequest(ipp_op_t operation, const QByteArray& name)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     name.constData());
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

bool refusedForRights(ipp_status_t status)
{
    return status == IPP_STATUS_ERROR_FORBIDDEN || status == IPP_STATUS_ERROR_NOT_AUTHENTICATED
           || status == IPP_STATUS_ERROR_NOT_AUTHORIZED || status == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED;
}

// A password callback that never asks: a command line must not stop on a
// prompt that a script cannot answer.
const char* noPassword(const char*, http_t*, const char*, const char*, void*)
{
    return nullptr;
}

// Sends one administration request; the status it ended with.
ipp_status_t send(ipp_t* request)
{
    Response response{cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/")};
    return cupsLastError();
}

}  // namespace

QueueSetupResult createRawQueue(const QString& name, const QString& uri, bool makeDefault, QString* detail)
{
    cupsSetPasswordCB2(noPassword, nullptr);
    const QByteArray queue = name.toUtf8();
    auto result = [&](QueueSetupResult r) {
        if (detail)
            *detail = QString::fromUtf8(cupsLastErrorString());
        return r;
    };

    // An existing queue is left as it is: creating must not rewire a printer
    // that someone already uses.
    ipp_t* ask = queueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    const char* wanted = "printer-name";
    ippAddStrings(ask, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, &wanted);
    Response existing{cupsDoRequest(CUPS_HTTP_DEFAULT, ask, "/")};
    if (existing.ipp && cupsLastError() <= IPP_STATUS_OK_CONFLICTING)
        return result(QueueSetupResult::Exists);
    if (cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
        return result(refusedForRights(cupsLastError()) ? QueueSetupResult::NotPermitted : QueueSetupResult::Failed);

    // No driver: the queue hands the bytes to the device unchanged.
    ipp_t* add = queueRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER, queue);
    const QByteArray device = uri.toUtf8();
    ippAddString(add, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, device.constData());
    ippAddString(add, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr, queue.constData());
    ippAddBoolean(add, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    ippAddInteger(add, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    ipp_status_t status = send(add);
    if (status > IPP_STATUS_OK_CONFLICTING)
        return result(refusedForRights(status) ? QueueSetupResult::NotPermitted : QueueSetupResult::Failed);
    if (makeDefault) {
        status = send(queueRequest(IPP_OP_CUPS_SET_DEFAULT, queue));
        if (status > IPP_STATUS_OK_CONFLICTING)
            return result(refusedForRights(status) ? QueueSetupResult::NotPermitted : QueueSetupResult::Failed);
    }
    return QueueSetupResult::Created;
}

}  // namespace printkit
