#pragma once

class QObject;

namespace vosk {

class APIKeysState;
class ProjectBranchState;
class UncommittedChangesState;

// The refreshes a workspace starts without waiting for them: each runs on
// the main thread for as long as the owner and the store it reads are there.
namespace WorkspaceStoreRefresh {

void branch(QObject* owner, ProjectBranchState* branch);
void changes(QObject* owner, UncommittedChangesState* changes);
// The branch first, then the changes: what a commit moved.
void branchThenChanges(QObject* owner, ProjectBranchState* branch, UncommittedChangesState* changes);

} // namespace WorkspaceStoreRefresh

} // namespace vosk
