namespace gatefall::cli {}
