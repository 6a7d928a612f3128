#pragma once

#include "SelfSignedCertificate.h"

// The certificate of the stream tests' signalling server on loopback. The
// web engine of the browser tests and of the stream benchmark trusts it, and
// only it, through a Chromium flag that only those programs set: the app
// never trusts one.
namespace vosk::testing::StreamTestCertificate {

// Makes the certificate and adds its flag; before the engine's first page.
void trustInEngine();
const testsupport::SelfSignedCertificate& shared();

} // namespace vosk::testing::StreamTestCertificate
