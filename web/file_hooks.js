// Inside every module of this build, before main: where emscripten's files differ from POSIX's.
Module['preRun'] = [].concat(Module['preRun'] || [], function() {
  // fstat on an open file answers by the name it was opened with; after a rename that name is
  // gone, and the program could not tell its own file at the new name (it deletes the report only
  // when the name still holds the file it wrote). Renamed, an open file is known by its new name,
  // as on POSIX. (In memory and on node's real disk alike: both keep the name in the stream.)
  var rename = FS.rename;
  FS.rename = function(from, to) {
    rename(from, to);
    var was = PATH_FS.resolve(from);
    var now = PATH_FS.resolve(to);
    FS.streams.forEach(function(stream) {
      if (stream && stream.path && PATH_FS.resolve(stream.path) === was) stream.path = now;
    });
  };
});
