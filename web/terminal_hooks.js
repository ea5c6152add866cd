// Inside the page's module, before main: the page is the program's terminal. Each read of
// standard input takes one line of what the person typed in the form (Module.readLine, at the
// moment the program waits for it), and every byte the program writes reaches Module.written as
// it is, standard output (1) and error (2) apart. Standard input and output stay terminals, so
// the program takes the figures as typed by hand, the way its screen form does.
Module['preRun'] = [].concat(Module['preRun'] || [], function() {
  TTY.stream_ops.read = function(stream, buffer, offset, length) {
    var line = Module['readLine'](length);
    buffer.set(line, offset);
    return line.length;
  };
  TTY.stream_ops.write = function(stream, buffer, offset, length) {
    var fd = stream.tty.ops === TTY.default_tty1_ops ? 2 : 1;
    Module['written'](fd, buffer.slice(offset, offset + length));
    return length;
  };
});
