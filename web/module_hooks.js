// Inside the module, before the program starts.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  // The page is the program's terminal. Each read of standard input takes one line of what the
  // person typed in the form (Module.readLine, at the moment the program waits for it), and every
  // byte the program writes reaches Module.written as it is, standard output (1) and error (2)
  // apart. Standard input and output stay terminals, so the program takes the figures as typed
  // by hand, the way its screen form does.
  TTY.stream_ops.read = function (stream, buffer, offset, length) {
    var line = Module['readLine'](length);
    buffer.set(line, offset);
    return line.length;
  };
  TTY.stream_ops.write = function (stream, buffer, offset, length) {
    var fd = stream.tty.ops === TTY.default_tty1_ops ? 2 : 1;
    Module['written'](fd, buffer.slice(offset, offset + length));
    return length;
  };

  // emscripten answers fstat on an open file by the name it was opened with; after a rename that
  // name is gone, and the program could not tell its own file at the new name (it deletes the
  // report only when the name still holds the file it wrote). Renamed, an open file is known by
  // its new name, as on POSIX.
  var rename = FS.rename;
  FS.rename = function (from, to) {
    var node = null;
    try {
      node = FS.lookupPath(from).node;
    } catch (e) {
      // rename itself says why
    }
    rename(from, to);
    FS.streams.forEach(function (stream) {
      if (stream && node && stream.node === node) stream.path = FS.getPath(node);
    });
  };
});
