#pragma once

#include "SelfSignedCertificate.h"

// The certificate of the stream tests' signalling server on loopback. The
// web engine of the test programs trusts it, and only it: it is added to the
// engine's trust store in a home folder of the test program's own, which
// the program sets before the engine starts. The app never trusts one.
namespace vosk::testing::StreamTestCertificate {

// Makes the certificate and its trust store; before the engine's first page.
void trustInEngine();
const testsupport::SelfSignedCertificate& shared();

} // namespace vosk::testing::StreamTestCertificate
