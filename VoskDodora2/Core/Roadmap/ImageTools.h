#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <exception>

namespace vosk::ImageTools {

inline const QString iconPath = QStringLiteral("images/icon");

// POSTs the JSON body to the path under the image service's base address with
// the account's bearer token and gives the PNG bytes of the drawing. Throws
// ImageError, or the transport's HttpError when no answer came.
QCoro::Task<QByteArray> postImageRequest(QString path, duzudevi::Json body, duzudevi::CancellationToken cancellation = {});

// The result text for the model after a failed icon request: a refused subject
// may be tried once more with another description, anything else not.
QString iconFailureText(const std::exception& error, const QString& toolName);

// The failed outcome of an icon tool whose drawing failed: the failure text,
// and the reason under "reason" of its analytics.
PackToolOutcome failureOutcome(const std::exception& error, const QString& toolName);

// A short reason for analytics: "server:<status>", "refused", "unauthorized",
// "network", or "server:" and the error's type.
QString failureReason(const std::exception& error);

} // namespace vosk::ImageTools
