// vclx120: the class library's extension package. Packages built against the class library list it
// among their required packages, so it must exist and load; it offers nothing that they call.
