#pragma once

#include "SelfSignedCertificate.h"

namespace vosk {
class EngineArguments;
}

// The certificate of the stream tests' signalling server on loopback. The
// web engine of the browser tests and of the stream benchmark trusts it, and
// only it, through a Chromium flag that only those programs set: the app
// never trusts one.
namespace vosk::testing::StreamTestCertificate {

// Makes the certificate and adds its switch to the program's engine
// arguments; before the engine's first page.
void trustInEngine(EngineArguments& arguments);
const testsupport::SelfSignedCertificate& shared();

} // namespace vosk::testing::StreamTestCertificate
